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
