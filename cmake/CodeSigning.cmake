# Authenticode signatures on the programs the build ships, made with osslsigncode right after each is
# linked (docs/code-signing.md). Without a key and certificate nothing is signed.
set(VEXO_CODE_SIGNING_KEY "" CACHE FILEPATH
  "Private key (PEM, unencrypted) of the code-signing certificate; empty: the programs stay unsigned")
set(VEXO_CODE_SIGNING_CERT "" CACHE FILEPATH
  "Code-signing certificate (PEM), optionally followed by its intermediate CAs; empty: the programs stay unsigned")
set(VEXO_SIGN_PROGRAM_TOOL ${CMAKE_CURRENT_LIST_DIR}/../tools/sign-program.sh)
cmake_path(NORMAL_PATH VEXO_SIGN_PROGRAM_TOOL)
find_program(VEXO_OPENSSL openssl REQUIRED)

# vexo_code_signing_public_key(<out var> <what> <openssl arguments...>): the public key that openssl reads
# from a key or certificate file, as PEM text. Stops the configuration, naming <what>, when openssl cannot
# read it. An encrypted key is refused rather than prompted for.
function(vexo_code_signing_public_key out what)
  execute_process(COMMAND ${VEXO_OPENSSL} ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE public_key ERROR_VARIABLE error INPUT_FILE /dev/null)
  if(NOT status EQUAL 0)
    string(STRIP "${error}" error)
    message(FATAL_ERROR "Code signing: openssl cannot read ${what}: ${error}")
  endif()
  set(${out} "${public_key}" PARENT_SCOPE)
endfunction()

# Either both files or neither; the key must be readable without a password and belong to the certificate.
set(VEXO_CODE_SIGNING OFF)
if(VEXO_CODE_SIGNING_KEY OR VEXO_CODE_SIGNING_CERT)
  if(NOT VEXO_CODE_SIGNING_KEY OR NOT VEXO_CODE_SIGNING_CERT)
    message(FATAL_ERROR "Code signing needs both VEXO_CODE_SIGNING_KEY and VEXO_CODE_SIGNING_CERT "
      "(key: \"${VEXO_CODE_SIGNING_KEY}\", certificate: \"${VEXO_CODE_SIGNING_CERT}\")")
  endif()
  foreach(file IN ITEMS "${VEXO_CODE_SIGNING_KEY}" "${VEXO_CODE_SIGNING_CERT}")
    if(NOT EXISTS "${file}" OR IS_DIRECTORY "${file}")
      message(FATAL_ERROR "Code signing: there is no file ${file}")
    endif()
  endforeach()
  find_program(VEXO_OSSLSIGNCODE osslsigncode)
  if(NOT VEXO_OSSLSIGNCODE)
    message(FATAL_ERROR "Code signing needs osslsigncode (Debian package osslsigncode; tools/bootstrap.sh installs it)")
  endif()
  vexo_code_signing_public_key(key_public "the private key ${VEXO_CODE_SIGNING_KEY}"
    pkey -in ${VEXO_CODE_SIGNING_KEY} -passin pass: -pubout)
  vexo_code_signing_public_key(cert_public "the certificate ${VEXO_CODE_SIGNING_CERT}"
    x509 -in ${VEXO_CODE_SIGNING_CERT} -noout -pubkey)
  if(NOT key_public STREQUAL cert_public)
    message(FATAL_ERROR "Code signing: the key ${VEXO_CODE_SIGNING_KEY} does not belong to the certificate "
      "${VEXO_CODE_SIGNING_CERT}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VEXO_CODE_SIGNING_KEY} ${VEXO_CODE_SIGNING_CERT})
  set(VEXO_CODE_SIGNING ON)
  message(STATUS "Code signing with ${VEXO_CODE_SIGNING_CERT}")
endif()

# vexo_sign_program(<target>): when the build has a key and certificate, signs the target's file in place
# right after each link (SHA-256 digests), so whatever copies or packs it afterwards gets the signed file.
# A new key or certificate links and signs it again. A failed signing fails the build and removes the file,
# so no unsigned program is left where a signed one belongs. Without them: nothing.
function(vexo_sign_program target)
  if(NOT VEXO_CODE_SIGNING)
    return()
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${VEXO_SIGN_PROGRAM_TOOL} ${VEXO_OSSLSIGNCODE} ${VEXO_CODE_SIGNING_KEY} ${VEXO_CODE_SIGNING_CERT}
      $<TARGET_FILE:${target}>
    COMMENT "Signing $<TARGET_FILE_NAME:${target}>"
    VERBATIM)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${VEXO_CODE_SIGNING_KEY} ${VEXO_CODE_SIGNING_CERT} ${VEXO_SIGN_PROGRAM_TOOL})
endfunction()
