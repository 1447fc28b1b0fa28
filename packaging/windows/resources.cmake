# SPDX-License-Identifier: MIT
# A Windows version resource for an executable, with the program's icon when
# asked: Explorer, the task bar and Task Manager show these. The application
# manifest (psytests.manifest, the same for every executable) goes in with it.
set(PSYTESTS_PUBLISHER "The psytests developers")

function(psytests_version_resource target description)
    cmake_parse_arguments(PARSE_ARGV 2 arg "WITH_ICON" "" "")
    set(RC_NAME ${target})
    set(RC_FILE_NAME ${target}.exe)
    set(RC_DESCRIPTION ${description})
    set(RC_VERSION_PATCH 0)
    if(PROJECT_VERSION_PATCH)
        set(RC_VERSION_PATCH ${PROJECT_VERSION_PATCH})
    endif()
    set(RC_ICON "")
    if(arg_WITH_ICON)
        # The first icon in the file is the one Explorer and the window use.
        set(RC_ICON "1 ICON \"${PROJECT_SOURCE_DIR}/packaging/icons/psytests.ico\"")
    endif()
    set(RC_MANIFEST ${PROJECT_SOURCE_DIR}/packaging/windows/psytests.manifest)
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/version.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    # windres reads the manifest when it compiles the resource: a changed manifest
    # must rebuild it.
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${RC_MANIFEST})
endfunction()
