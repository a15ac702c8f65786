# The cross build for Debian's s390x, the big-endian one (cmake --toolchain cmake/s390x.cmake).
set(quor_gnu_cpu s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
