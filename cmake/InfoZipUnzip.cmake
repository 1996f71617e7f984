# unzip.exe, the Info-ZIP UnZip that the program runs to unpack packages, ships beside the program
# and serves the tests. It is built once per build directory from Debian's source package, which
# tools/install-dependencies.sh fetches into TRVKAU_UNZIP_SOURCE_DIR, and kept there; another
# source package, or a change of the build script, of the manifest it embeds or of the patch it
# applies builds it anew.
set(TRVKAU_UNZIP_SOURCE_DIR ${CMAKE_SOURCE_DIR}/.cache/unzip-source CACHE PATH
    "Debian's unzip source package (its .dsc and tarballs), as tools/install-dependencies.sh fetches it")
file(GLOB unzip_control_files ${TRVKAU_UNZIP_SOURCE_DIR}/unzip_*.dsc)
if(NOT unzip_control_files)
    trvkau_fail_for_missing(
        "The source package of unzip (unzip_*.dsc in ${TRVKAU_UNZIP_SOURCE_DIR}) is")
endif()
trvkau_require_programs(dpkg-source make patch ${TRVKAU_MINGW_PREFIX}-gcc-posix
    ${TRVKAU_MINGW_PREFIX}-as ${TRVKAU_MINGW_PREFIX}-objdump)
set(TRVKAU_UNZIP_DIR ${CMAKE_BINARY_DIR}/unzip)
set(TRVKAU_UNZIP_EXE ${TRVKAU_UNZIP_DIR}/unzip.exe CACHE INTERNAL
    "Info-ZIP unzip.exe for Windows; depend on the target infozip_unzip to use it")
set(TRVKAU_UNZIP_LICENSE ${TRVKAU_UNZIP_DIR}/unzip-LICENSE.txt CACHE INTERNAL
    "Info-ZIP's licence, shipped with unzip.exe")

add_custom_command(
    OUTPUT ${TRVKAU_UNZIP_EXE} ${TRVKAU_UNZIP_LICENSE}
    COMMAND ${CMAKE_SOURCE_DIR}/tools/build-unzip.sh ${TRVKAU_UNZIP_SOURCE_DIR} ${TRVKAU_UNZIP_DIR}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/build-unzip.sh ${TRVKAU_UNZIP_SOURCE_DIR}
            ${CMAKE_SOURCE_DIR}/tools/unzip.exe.manifest
            ${CMAKE_SOURCE_DIR}/tools/unzip-legacy-names.patch
    COMMENT "Building unzip.exe from Debian's unzip source package"
    VERBATIM)
add_custom_target(infozip_unzip ALL DEPENDS ${TRVKAU_UNZIP_EXE} ${TRVKAU_UNZIP_LICENSE})

# The same tool as others ship it, without our manifest and patch, for the tests only.
set(TRVKAU_STOCK_UNZIP_EXE ${CMAKE_BINARY_DIR}/unzip-stock/unzip.exe CACHE INTERNAL
    "Info-ZIP unzip.exe without the program's manifest and patch; target infozip_unzip_stock")
add_custom_command(
    OUTPUT ${TRVKAU_STOCK_UNZIP_EXE}
    COMMAND ${CMAKE_SOURCE_DIR}/tools/build-unzip.sh --stock ${TRVKAU_UNZIP_SOURCE_DIR}
            ${CMAKE_BINARY_DIR}/unzip-stock
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/build-unzip.sh ${TRVKAU_UNZIP_SOURCE_DIR}
    COMMENT "Building a stock unzip.exe from Debian's unzip source package"
    VERBATIM)
add_custom_target(infozip_unzip_stock DEPENDS ${TRVKAU_STOCK_UNZIP_EXE})

install(PROGRAMS ${TRVKAU_UNZIP_EXE} DESTINATION .)
install(FILES ${TRVKAU_UNZIP_LICENSE} DESTINATION .)

# Keeps a copy of unzip.exe in the current binary directory, beside the executable of the target,
# which runs it by name as the program does. One target per directory.
function(trvkau_put_unzip_beside target)
    set(copy ${CMAKE_CURRENT_BINARY_DIR}/unzip.exe)
    add_custom_command(
        OUTPUT ${copy}
        COMMAND ${CMAKE_COMMAND} -E copy ${TRVKAU_UNZIP_EXE} ${copy}
        DEPENDS ${TRVKAU_UNZIP_EXE} infozip_unzip
        VERBATIM)
    add_custom_target(${target}_unzip DEPENDS ${copy})
    add_dependencies(${target} ${target}_unzip)
endfunction()
