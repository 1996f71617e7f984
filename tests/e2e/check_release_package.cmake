# Makes the release package the way the README says and checks what a Windows user finds in it:
# the program, the very unzip.exe that the tests run, unzip's licence, the README and our licence,
# in one folder named after the package.
#
#   cmake -D CPACK_COMMAND=... -D CPACK_CONFIG=... -D OUTPUT_DIRECTORY=... -D PACKAGE_NAME=...
#         -D UNZIP_EXE=... -D SOURCE_DIRECTORY=... -P check_release_package.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${OUTPUT_DIRECTORY})
execute_process(
    COMMAND ${CPACK_COMMAND} --config ${CPACK_CONFIG} -B ${OUTPUT_DIRECTORY}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cpack failed:\n${output}")
endif()

set(package ${OUTPUT_DIRECTORY}/${PACKAGE_NAME}.zip)
file(GLOB made ${OUTPUT_DIRECTORY}/*.zip)
if(NOT made STREQUAL package)
    message(FATAL_ERROR "expected the one package ${package}, cpack made: ${made}")
endif()

execute_process(
    COMMAND ${CMAKE_COMMAND} -E tar tf ${package}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE listing)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot list ${package}")
endif()
string(REPLACE "\n" ";" entries "${listing}")
list(FILTER entries EXCLUDE REGEX "(^$|/$)")
list(SORT entries)
set(expected LICENSE README.md TrolvikAutoUpdate.exe unzip-LICENSE.txt unzip.exe)
list(TRANSFORM expected PREPEND ${PACKAGE_NAME}/)
list(SORT expected)
if(NOT entries STREQUAL expected)
    message(FATAL_ERROR "${package} holds\n  ${entries}\ninstead of\n  ${expected}")
endif()

set(unpacked ${OUTPUT_DIRECTORY}/unpacked)
file(MAKE_DIRECTORY ${unpacked})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${package} WORKING_DIRECTORY ${unpacked})
function(expect_same_file packaged original)
    file(SHA256 ${unpacked}/${PACKAGE_NAME}/${packaged} packaged_hash)
    file(SHA256 ${original} original_hash)
    if(NOT packaged_hash STREQUAL original_hash)
        message(FATAL_ERROR "${packaged} in the package is not ${original}")
    endif()
endfunction()
expect_same_file(unzip.exe ${UNZIP_EXE})
expect_same_file(LICENSE ${SOURCE_DIRECTORY}/LICENSE)
expect_same_file(README.md ${SOURCE_DIRECTORY}/README.md)
# Stripped, and so not the same bytes as the build's: strip stamps the time into the header.
file(READ ${unpacked}/${PACKAGE_NAME}/TrolvikAutoUpdate.exe executable_start LIMIT 2 HEX)
if(NOT executable_start STREQUAL "4d5a")
    message(FATAL_ERROR "TrolvikAutoUpdate.exe in the package is no Windows executable")
endif()
