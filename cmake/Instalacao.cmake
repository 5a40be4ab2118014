# What an installed app holds, laid out under the GNU install directories:
#
#   bin/Velora                          the runner
#   <libdir>/velora/libVeloraApp.so     the app library (private: nothing else links it)
#   <datadir>/velora/assets/...         the packaged assets under the keys the app uses
#
# The same rules make the system package and the self-contained app folder
# (`cmake --install <build> --prefix <somewhere>/Velora`): every path the
# programs follow from one to another is relative, so the folder can be moved.
include(GNUInstallDirs)

set(VELORA_INSTALL_APPLIBDIR ${CMAKE_INSTALL_LIBDIR}/velora)
set(VELORA_INSTALL_ASSETSDIR ${CMAKE_INSTALL_DATADIR}/velora/assets)

# The relative paths the programs follow at run time, fixed from the same
# variables the rules below use.
file(RELATIVE_PATH VELORA_REL_BIN_PARA_APPLIB
  /raiz/${CMAKE_INSTALL_BINDIR} /raiz/${VELORA_INSTALL_APPLIBDIR})
file(RELATIVE_PATH VELORA_REL_APPLIB_PARA_ASSETS
  /raiz/${VELORA_INSTALL_APPLIBDIR} /raiz/${VELORA_INSTALL_ASSETSDIR})
target_compile_definitions(velora_build_settings INTERFACE
  VELORA_REL_BIN_PARA_APPLIB="${VELORA_REL_BIN_PARA_APPLIB}"
  VELORA_REL_APPLIB_PARA_ASSETS="${VELORA_REL_APPLIB_PARA_ASSETS}")

install(TARGETS Velora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS VeloraApp LIBRARY DESTINATION ${VELORA_INSTALL_APPLIBDIR})
install(FILES ${CMAKE_BINARY_DIR}/assets/bin/wireproxy.gz DESTINATION ${VELORA_INSTALL_ASSETSDIR}/bin)

# ---- Self-updater --------------------------------------------------------
# The swap script, an asset like the others: installed, and copied into the
# build tree's assets so a development build finds it the same way.
configure_file(${CMAKE_SOURCE_DIR}/tool/swap.sh ${CMAKE_BINARY_DIR}/assets/tool/swap.sh COPYONLY)
install(FILES ${CMAKE_SOURCE_DIR}/tool/swap.sh DESTINATION ${VELORA_INSTALL_ASSETSDIR}/tool)

# The relocatable app folder, laid out by the install rules above:
# <build>/pasta-app/Velora. An installed app is a copy of this folder; the
# updater replaces it whole.
set(VELORA_PASTA_APP ${CMAKE_BINARY_DIR}/pasta-app/Velora)
add_custom_target(velora_pasta_app
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${VELORA_PASTA_APP}
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${VELORA_PASTA_APP}
  DEPENDS Velora VeloraApp wireproxy
  COMMENT "Laying out the app folder in ${VELORA_PASTA_APP}"
  VERBATIM)

# The signed update archive of that folder, when this build made its own
# signing key (the demo and test presets): <build>/pasta-app/Velora-<version>.zip.
# A release archive is made the same way with the release key:
#   velora-pacote --chave <private key PEM> --pasta <app folder> --saida <zip>
if(VELORA_UPDATE_PRIVATE_KEY)
  add_custom_target(velora_pacote_atualizacao
    COMMAND velora-pacote --chave ${VELORA_UPDATE_PRIVATE_KEY} --pasta ${VELORA_PASTA_APP}
            --saida ${CMAKE_BINARY_DIR}/pasta-app/Velora-${PROJECT_VERSION}.zip
    DEPENDS velora_pasta_app velora-pacote
    COMMENT "Signing and archiving the app folder"
    VERBATIM)
endif()
