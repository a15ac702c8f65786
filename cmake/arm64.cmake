# The cross build for Debian's arm64 (cmake --toolchain cmake/arm64.cmake).
set(quor_gnu_cpu aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
