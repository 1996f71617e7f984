# Two publishers' key pairs, made once for the build by the publisher's own tool, and a package it
# signed with the first. The tests' program with a key embeds the first's public key
# (TRVKAU_TEST_PACKAGE_KEY); tests sign packages with either private key (package_signing.h), the
# other publisher's standing for a key the program does not know.
set(keys ${TRVKAU_TEST_PACKAGE_KEYS})
foreach(publisher publisher other-publisher)
    if(NOT EXISTS ${keys}/${publisher}.pem)
        execute_process(
            COMMAND ${PROJECT_SOURCE_DIR}/tools/sign-package.sh ${keys}/${publisher}.pem
            OUTPUT_QUIET ERROR_QUIET
            COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()
if(NOT EXISTS ${keys}/signed-by-openssl.zip.sig)
    file(WRITE ${keys}/signed/trolvik.exe "A game that the publisher signed with OpenSSL")
    file(ARCHIVE_CREATE OUTPUT ${keys}/signed-by-openssl.zip PATHS ${keys}/signed/trolvik.exe
         FORMAT zip)
    execute_process(
        COMMAND ${PROJECT_SOURCE_DIR}/tools/sign-package.sh ${keys}/publisher.pem
                ${keys}/signed-by-openssl.zip
        OUTPUT_QUIET ERROR_QUIET
        COMMAND_ERROR_IS_FATAL ANY)
endif()

# A revision document that the tool signed for ten years, so that the tests of the build keep it.
if(NOT EXISTS ${keys}/signed-by-openssl-rev.sig)
    file(WRITE ${keys}/signed-by-openssl-rev "990\n")
    execute_process(
        COMMAND ${PROJECT_SOURCE_DIR}/tools/sign-package.sh --document --valid-for 87600
                ${keys}/publisher.pem ${keys}/signed-by-openssl-rev
        OUTPUT_QUIET ERROR_QUIET
        COMMAND_ERROR_IS_FATAL ANY)
endif()

# "0x.., 0x.., " for the hexadecimal digits of hex.
function(trvkau_hex_to_bytes hex variable)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " bytes "${hex}")
    set(${variable} "${bytes}" PARENT_SCOPE)
endfunction()

# The private key of publisher as the system's cryptography takes it: X, Y and d, from the DER of
# the key as OpenSSL writes it, in which everything but the three values is fixed for P-256:
# 30 77 02 01 01 04 20 d a0 0a 06 08 (prime256v1) a1 44 03 42 00 04 X Y.
function(trvkau_private_key_bytes publisher variable)
    execute_process(
        COMMAND openssl ec -in ${keys}/${publisher}.pem -outform DER -out ${keys}/${publisher}.der
        OUTPUT_QUIET ERROR_QUIET
        COMMAND_ERROR_IS_FATAL ANY)
    file(READ ${keys}/${publisher}.der hex HEX)
    string(SUBSTRING "${hex}" 0 14 head)
    string(SUBSTRING "${hex}" 78 36 middle)
    string(LENGTH "${hex}" length)
    if(NOT head STREQUAL "30770201010420" OR NOT middle STREQUAL "a00a06082a8648ce3d030107a14403420004"
       OR NOT length EQUAL 242)
        message(FATAL_ERROR "${keys}/${publisher}.pem is no P-256 key in the form expected")
    endif()
    string(SUBSTRING "${hex}" 14 64 d)
    string(SUBSTRING "${hex}" 114 128 point)
    trvkau_hex_to_bytes("${point}${d}" bytes)
    set(${variable} "${bytes}" PARENT_SCOPE)
endfunction()

trvkau_read_package_key(${keys}/publisher.public.pem TRVKAU_TEST_PUBLISHER_KEY_PEM)
trvkau_private_key_bytes(publisher TRVKAU_TEST_PUBLISHER_PRIVATE_KEY)
trvkau_private_key_bytes(other-publisher TRVKAU_TEST_OTHER_PUBLISHER_PRIVATE_KEY)
string(REPLACE "/" "\\\\" windows_keys "${keys}")
if(NOT CMAKE_HOST_WIN32)
    # Wine shows the Linux root directory as drive Z:.
    set(windows_keys "Z:${windows_keys}")
endif()
set(TRVKAU_TEST_SIGNED_BY_OPENSSL "${windows_keys}\\\\signed-by-openssl.zip")
set(TRVKAU_TEST_DOCUMENT_SIGNED_BY_OPENSSL "${windows_keys}\\\\signed-by-openssl-rev")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/test_package_keys.h.in
    ${CMAKE_CURRENT_BINARY_DIR}/generated/tests/support/test_package_keys.h @ONLY)
target_include_directories(trvkau_window_test_support PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/generated)
