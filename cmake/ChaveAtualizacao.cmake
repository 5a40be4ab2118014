# The update signing key of this build (see VELORA_UPDATE_PUBKEY).
#
# Sets VELORA_UPDATE_PUBKEY_HEX (the key compiled into the app) and, when the key
# was made here, VELORA_UPDATE_PRIVATE_KEY (the PEM file that signs).
set(VELORA_UPDATE_PRIVATE_KEY "")
if(VELORA_UPDATE_PUBKEY STREQUAL "GERAR")
  find_program(VELORA_OPENSSL openssl REQUIRED)
  set(_pasta ${CMAKE_BINARY_DIR}/chave-atualizacao)
  set(VELORA_UPDATE_PRIVATE_KEY ${_pasta}/privada.pem)
  if(NOT EXISTS ${VELORA_UPDATE_PRIVATE_KEY})
    file(MAKE_DIRECTORY ${_pasta})
    execute_process(COMMAND ${VELORA_OPENSSL} genpkey -algorithm ed25519 -out ${VELORA_UPDATE_PRIVATE_KEY}
                    RESULT_VARIABLE _r OUTPUT_QUIET ERROR_VARIABLE _erro)
    if(NOT _r EQUAL 0)
      message(FATAL_ERROR "Could not make the update signing key: ${_erro}")
    endif()
  endif()
  # The public key's DER form ends with the 32 bytes of the raw key.
  execute_process(COMMAND ${VELORA_OPENSSL} pkey -in ${VELORA_UPDATE_PRIVATE_KEY} -pubout -outform DER
                          -out ${_pasta}/publica.der
                  RESULT_VARIABLE _r ERROR_VARIABLE _erro)
  if(NOT _r EQUAL 0)
    message(FATAL_ERROR "Could not read the update signing key: ${_erro}")
  endif()
  file(READ ${_pasta}/publica.der _der HEX)
  string(LENGTH "${_der}" _n)
  math(EXPR _inicio "${_n} - 64")
  string(SUBSTRING "${_der}" ${_inicio} 64 VELORA_UPDATE_PUBKEY_HEX)
else()
  string(TOLOWER "${VELORA_UPDATE_PUBKEY}" VELORA_UPDATE_PUBKEY_HEX)
endif()

string(LENGTH "${VELORA_UPDATE_PUBKEY_HEX}" _comprimento)
if(NOT VELORA_UPDATE_PUBKEY_HEX MATCHES "^[0-9a-f]+$" OR NOT _comprimento EQUAL 64)
  if(VELORA_TEST_SEAMS)
    message(WARNING "VELORA_UPDATE_PUBKEY is not an Ed25519 public key: every update will fail its signature check")
  else()
    message(FATAL_ERROR "VELORA_UPDATE_PUBKEY must be the 64 hexadecimal digits of the Ed25519 public key "
                        "that signs updates (-DVELORA_UPDATE_PUBKEY=...); the value is in the password manager.")
  endif()
endif()
