# The publisher's public key, which packages must be signed with. A program built with one fetches
# the signature of every package it downloads and keeps and unpacks only packages signed with it;
# a program built without one checks no signature. The key is embedded at build time: a program
# takes it from a source generated for it alone, so that one build can make programs with other
# keys (the tests make one with a key of their own).
set(TRVKAU_PACKAGE_PUBLIC_KEY "" CACHE FILEPATH
    "PEM file of the publisher's ECDSA P-256 public key, as 'openssl ec -pubout' writes it (tools/sign-package.sh makes one); empty: packages are not signed")

# DER has one encoding of a P-256 key with its curve named, so the base64 of every such key begins
# the same and has the same length.
set(TRVKAU_P256_KEY_BASE64_PREFIX "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAE")
set(TRVKAU_P256_KEY_BASE64_LENGTH 124)

# The PEM text of pem_file in variable, after checking that it is an uncompressed P-256 public key.
function(trvkau_read_package_key pem_file variable)
    if(NOT EXISTS ${pem_file})
        message(FATAL_ERROR "The publisher's key ${pem_file} does not exist")
    endif()
    file(READ ${pem_file} pem)
    string(REGEX MATCH "-----BEGIN PUBLIC KEY-----([A-Za-z0-9+/=\r\n]*)-----END PUBLIC KEY-----"
           block "${pem}")
    string(REGEX REPLACE "[\r\n]" "" base64 "${CMAKE_MATCH_1}")
    string(LENGTH "${base64}" length)
    string(FIND "${base64}" ${TRVKAU_P256_KEY_BASE64_PREFIX} prefix)
    if(NOT block OR NOT length EQUAL TRVKAU_P256_KEY_BASE64_LENGTH OR NOT prefix EQUAL 0)
        message(FATAL_ERROR "${pem_file} holds no ECDSA P-256 public key as 'openssl ec -pubout' writes it")
    endif()
    set(${variable} "${block}\n" PARENT_SCOPE)
endfunction()

# The program's executable as target, made from the entry point and the resources of app/, with the
# publisher's key of pem_file embedded, or none when pem_file is empty.
function(trvkau_add_program target pem_file)
    set(TRVKAU_KEY_PEM "")
    set(TRVKAU_KEY_SOURCE_DESCRIPTION "no key: packages are not signed")
    if(pem_file)
        trvkau_read_package_key(${pem_file} TRVKAU_KEY_PEM)
        set(TRVKAU_KEY_SOURCE_DESCRIPTION ${pem_file})
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${pem_file})
    endif()
    set(key_source ${CMAKE_CURRENT_BINARY_DIR}/${target}_package_public_key.cpp)
    configure_file(${PROJECT_SOURCE_DIR}/app/package_public_key.cpp.in ${key_source} @ONLY)
    add_executable(${target} WIN32
        ${PROJECT_SOURCE_DIR}/app/TrolvikAutoUpdate.cpp
        ${PROJECT_BINARY_DIR}/app/TrolvikAutoUpdate.rc
        ${key_source})
    set_target_properties(${target} PROPERTIES OUTPUT_NAME TrolvikAutoUpdate)
    target_link_libraries(${target} PRIVATE trvkau_app trvkau_window_manifest)
endfunction()

# Over plain http anyone on the network path can hand the program a package of their own; only a
# signature tells it from the publisher's. A build for users (one without the tests) says so.
function(trvkau_warn_of_unsigned_http)
    if(TRVKAU_BUILD_TESTS OR TRVKAU_PACKAGE_PUBLIC_KEY)
        return()
    endif()
    set(plain)
    foreach(address TRVKAU_NIGHTLY_SERVER TRVKAU_PUBLIC_SERVER TRVKAU_SELF_SERVER)
        if(${address} MATCHES "^http://")
            list(APPEND plain "${address}=${${address}}")
        endif()
    endforeach()
    if(plain)
        list(JOIN plain ", " addresses)
        message(WARNING "Plain http addresses (${addresses}) and no TRVKAU_PACKAGE_PUBLIC_KEY: "
                        "anyone on the network path between a user and the server can hand the "
                        "program a package of their own, which it unpacks and whose game it "
                        "starts. Sign the packages and the revision documents "
                        "(tools/sign-package.sh) and build with -DTRVKAU_PACKAGE_PUBLIC_KEY, or "
                        "use https addresses.")
    endif()
endfunction()
