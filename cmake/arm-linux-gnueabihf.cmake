# 32-bit ARM Linux, hard float (32-bit Raspberry Pi OS), linked statically
# and run under qemu-arm without a library root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(T2A_TRIPLET arm-linux-gnueabihf)
set(T2A_EMULATOR qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/cross-common.cmake)
