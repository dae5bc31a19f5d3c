# What the cross toolchains share: Debian's cross compilers for the triplet,
# static linking, the target's libraries only (Debian's multiarch ones
# too), and the emulator that CTest and the end-to-end tests start the
# target's programs through.
set(CMAKE_C_COMPILER ${T2A_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${T2A_TRIPLET}-g++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# The cross compiler's root, and Debian's multiarch packages of the target
# (libexpat1-dev:arm64 and :armhf in /usr/lib/<triplet>, with the shared
# headers under /usr/include, and nlohmann-json's headers).
set(CMAKE_FIND_ROOT_PATH /usr/${T2A_TRIPLET} /)
set(CMAKE_LIBRARY_ARCHITECTURE ${T2A_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
find_program(T2A_EMULATOR_PATH ${T2A_EMULATOR} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${T2A_EMULATOR_PATH})
