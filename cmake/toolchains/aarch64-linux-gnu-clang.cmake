# Linux aarch64 with clang (Debian: clang, or clang-19 with
# -DVL_CLANG_SUFFIX=-19), using the GNU cross toolchain's headers and
# libraries (g++-aarch64-linux-gnu); programs run here under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VL_CLANG_SUFFIX "" CACHE STRING "Suffix of the clang to use (for example -19)")
set(CMAKE_C_COMPILER clang${VL_CLANG_SUFFIX})
set(CMAKE_CXX_COMPILER clang++${VL_CLANG_SUFFIX})
set(CMAKE_C_COMPILER_TARGET aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER_TARGET aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)
