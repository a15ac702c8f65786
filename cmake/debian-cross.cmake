# What a cross build for a Debian architecture sets, from the GNU processor name that the
# architecture's toolchain file gives in quor_gnu_cpu: Debian's cross compilers and pkg-config,
# the multiarch folder of the target's libraries, and qemu-user to run the target's programs
# (the build-time tools, GoogleTest's discovery of its cases, the tests). Qt's host tools (moc,
# uic, rcc) are this machine's own and run natively.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${quor_gnu_cpu})
set(CMAKE_LIBRARY_ARCHITECTURE ${quor_gnu_cpu}-linux-gnu)
set(CMAKE_C_COMPILER ${CMAKE_LIBRARY_ARCHITECTURE}-gcc)
set(CMAKE_CXX_COMPILER ${CMAKE_LIBRARY_ARCHITECTURE}-g++)
set(PKG_CONFIG_EXECUTABLE ${CMAKE_LIBRARY_ARCHITECTURE}-pkg-config)
# No binfmt_misc is assumed: every program of the target runs through qemu explicitly.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${quor_gnu_cpu})
