# Build settings: fixed when the app is built, compiled into a generated header.
# Release defaults are the placeholders that the start-up check refuses; the
# demo and test presets set working values.
set(VELORA_GATEWAY_URL "https://gateway.invalid" CACHE STRING "Gateway base URL (scheme and host, no trailing slash)")
set(VELORA_GATEWAY_KEY "POR_PREENCHER" CACHE STRING "Gateway key, sent as X-Api-Key")
set(VL_SIGNING_SECRET "POR_PREENCHER" CACHE STRING "Request signing secret")
set(VELORA_VPN_ALLOC_URL "https://vpn.invalid" CACHE STRING "VPN allocation base URL")
set(VELORA_WIREPROXY_SHA256 "" CACHE STRING "Expected SHA-256 of the packaged wireproxy")
set(VELORA_DOWNLOAD_DOMAIN "downloads.invalid" CACHE STRING "Trusted download domain of the updater")
set(VELORA_TEAM_ID "POR_PREENCHER" CACHE STRING "Code-signing team identifier")
# The one key that may sign an update: the Ed25519 public key, as 64 hexadecimal
# digits, whose signature the manifest of a new app folder must carry. "GERAR"
# (the demo and test presets) makes a key pair for this build tree at configure
# time: the private key stays in <build>/chave-atualizacao/ for the simulator,
# the tests and the packaging tool, and is never committed. A build without
# test seams refuses a placeholder here.
set(VELORA_UPDATE_PUBKEY "POR_PREENCHER" CACHE STRING "Ed25519 public key (hex) that signs updates, or GERAR")
set(VELORA_YOUTUBE_HOST "www.youtube.com" CACHE STRING "Web host allowed for trailers")
set(VELORA_TMDB_HOST "www.themoviedb.org" CACHE STRING "Web host allowed for film pages")
# Extra certificate authority trusted on top of the system ones. Only the demo
# and test builds set it (the local simulator's CA); release leaves it empty.
set(VELORA_EXTRA_CA_FILE "" CACHE FILEPATH "PEM file of an extra trusted CA (demo and test builds only)")
# Test seams: let test processes point the app at their own simulator through
# environment variables. Never enabled in a release build.
option(VELORA_TEST_SEAMS "Enable test-only seams" OFF)
include(${CMAKE_CURRENT_LIST_DIR}/ChaveAtualizacao.cmake)

set(VELORA_BUILD_SETTINGS_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file(${CMAKE_SOURCE_DIR}/cmake/build_settings.h.in ${VELORA_BUILD_SETTINGS_DIR}/velora/build_settings.h @ONLY)
add_library(velora_build_settings INTERFACE)
target_include_directories(velora_build_settings INTERFACE ${VELORA_BUILD_SETTINGS_DIR})
if(VELORA_TEST_SEAMS)
  target_compile_definitions(velora_build_settings INTERFACE VELORA_TEST_SEAMS=1)
endif()
