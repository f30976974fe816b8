# Build-time archives whose members are WinZip-AES encrypted the way 7-Zip writes them.
find_program(VEXO_HOST_7Z NAMES 7zz 7z REQUIRED)

# vexo_add_encrypted_zip(<target> OUTPUT <zip> SOURCE_DIR <dir> PASSWORD <password> [KEY_BITS 128|192|256]
#                        MEMBERS <paths...>):
# a custom target that packs MEMBERS (paths relative to SOURCE_DIR) into OUTPUT with
# `7z a -tzip -mem=AES<KEY_BITS>` (256 unless given), remade whenever a member changes.
function(vexo_add_encrypted_zip target)
  cmake_parse_arguments(ARG "" "OUTPUT;SOURCE_DIR;PASSWORD;KEY_BITS" "MEMBERS" ${ARGN})
  if(NOT ARG_KEY_BITS)
    set(ARG_KEY_BITS 256)
  elseif(NOT ARG_KEY_BITS MATCHES "^(128|192|256)$")
    message(FATAL_ERROR "vexo_add_encrypted_zip(${target}): KEY_BITS must be 128, 192 or 256, not ${ARG_KEY_BITS}")
  endif()
  list(TRANSFORM ARG_MEMBERS PREPEND ${ARG_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
  add_custom_command(OUTPUT ${ARG_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${ARG_OUTPUT}
    COMMAND ${VEXO_HOST_7Z} a -tzip -mem=AES${ARG_KEY_BITS} "-p${ARG_PASSWORD}" -bso0 -bsp0 ${ARG_OUTPUT} ${ARG_MEMBERS}
    WORKING_DIRECTORY ${ARG_SOURCE_DIR}
    DEPENDS ${sources} ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    COMMENT "Encrypting ${ARG_OUTPUT}"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${ARG_OUTPUT})
endfunction()
