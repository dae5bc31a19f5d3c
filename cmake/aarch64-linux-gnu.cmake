# 64-bit ARM Linux (64-bit Raspberry Pi OS), linked statically and run under
# qemu-aarch64 without a library root, so "/" is the host's as on the device.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(T2A_TRIPLET aarch64-linux-gnu)
set(T2A_EMULATOR qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-common.cmake)
