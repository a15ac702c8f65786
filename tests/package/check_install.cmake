# Installs the build into a scratch prefix and checks that every file a desktop needs is there.
# Usage: cmake -DBUILD_DIR=... -DPREFIX=... -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
    message(FATAL_ERROR "cmake --install failed")
endif()
set(expected
    bin/quor
    share/applications/org.quor.Quor.desktop
    share/metainfo/org.quor.Quor.metainfo.xml
    share/icons/hicolor/scalable/apps/org.quor.Quor.svg
    share/man/man1/quor.1.gz
    share/doc/quor/changelog.gz
    share/doc/quor/copyright)
foreach(size 16 24 32 48 64 128 256)
    list(APPEND expected share/icons/hicolor/${size}x${size}/apps/org.quor.Quor.png)
endforeach()
foreach(path ${expected})
    if(NOT EXISTS ${PREFIX}/${path})
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endforeach()
# Lintian's overrides go into the Debian package only.
if(EXISTS ${PREFIX}/share/lintian)
    message(FATAL_ERROR "installed into a prefix: share/lintian")
endif()
message(STATUS "installed: ${expected}")
