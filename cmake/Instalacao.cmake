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
# The app's desktop identity: the launcher entry, icon and metadata files are
# named after it, and the runner gives it to the desktop as the window's app id.
set(VELORA_APP_ID com.velora.Velora)

target_compile_definitions(velora_build_settings INTERFACE
  VELORA_APP_ID="${VELORA_APP_ID}"
  VELORA_REL_BIN_PARA_APPLIB="${VELORA_REL_BIN_PARA_APPLIB}"
  VELORA_REL_APPLIB_PARA_ASSETS="${VELORA_REL_APPLIB_PARA_ASSETS}")

install(TARGETS Velora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS VeloraApp LIBRARY DESTINATION ${VELORA_INSTALL_APPLIBDIR})
install(FILES ${CMAKE_BINARY_DIR}/assets/bin/wireproxy.gz DESTINATION ${VELORA_INSTALL_ASSETSDIR}/bin)

# ---- The desktop's view of the app: launcher entry, icon, metadata ----
#
#   <datadir>/applications/<id>.desktop            the launcher entry
#   <datadir>/icons/hicolor/scalable/apps/<id>.svg  the icon, and PNGs of it
#   <datadir>/icons/hicolor/<n>x<n>/apps/<id>.png   rendered at build time
#   <datadir>/metainfo/<id>.metainfo.xml            AppStream metadata
#   <datadir>/doc/velora/copyright, changelog.gz    what a Debian package carries
#   <mandir>/man1/Velora.1.gz                       the manual page
set(VELORA_PACOTE_DIR ${CMAKE_SOURCE_DIR}/packaging/linux)
set(VELORA_DESKTOP_DIR ${CMAKE_BINARY_DIR}/desktop)
# The release date follows SOURCE_DATE_EPOCH when it is set, so a rebuild of
# the same sources makes the same files.
string(TIMESTAMP VELORA_DATA_VERSAO "%Y-%m-%d" UTC)
configure_file(${VELORA_PACOTE_DIR}/com.velora.Velora.desktop.in
  ${VELORA_DESKTOP_DIR}/${VELORA_APP_ID}.desktop @ONLY)
configure_file(${VELORA_PACOTE_DIR}/com.velora.Velora.metainfo.xml.in
  ${VELORA_DESKTOP_DIR}/${VELORA_APP_ID}.metainfo.xml @ONLY)
configure_file(${VELORA_PACOTE_DIR}/Velora.1.in ${VELORA_DESKTOP_DIR}/Velora.1 @ONLY)

find_program(VELORA_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(VELORA_GZIP gzip REQUIRED)
set(VELORA_ICONE_SVG ${VELORA_PACOTE_DIR}/com.velora.Velora.svg)
set(VELORA_TAMANHOS_ICONE 16 22 24 32 48 64 128 256 512)
set(VELORA_ICONES)
foreach(n IN LISTS VELORA_TAMANHOS_ICONE)
  set(png ${VELORA_DESKTOP_DIR}/icons/${n}x${n}/${VELORA_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELORA_DESKTOP_DIR}/icons/${n}x${n}
    COMMAND ${VELORA_RSVG_CONVERT} -w ${n} -h ${n} -o ${png} ${VELORA_ICONE_SVG}
    DEPENDS ${VELORA_ICONE_SVG} VERBATIM)
  list(APPEND VELORA_ICONES ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${n}x${n}/apps)
endforeach()
# Compressed without names or times inside (-n), as Debian wants them.
foreach(f changelog Velora.1)
  add_custom_command(OUTPUT ${VELORA_DESKTOP_DIR}/${f}.gz
    COMMAND ${VELORA_GZIP} -9 -n -c ${VELORA_DESKTOP_DIR}/${f} > ${VELORA_DESKTOP_DIR}/${f}.gz
    DEPENDS ${VELORA_DESKTOP_DIR}/${f} VERBATIM)
endforeach()
configure_file(${VELORA_PACOTE_DIR}/changelog.in ${VELORA_DESKTOP_DIR}/changelog @ONLY)
add_custom_target(velora_desktop ALL
  DEPENDS ${VELORA_ICONES} ${VELORA_DESKTOP_DIR}/changelog.gz ${VELORA_DESKTOP_DIR}/Velora.1.gz)

install(FILES ${VELORA_DESKTOP_DIR}/${VELORA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VELORA_DESKTOP_DIR}/${VELORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${VELORA_ICONE_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${VELORA_APP_ID}.svg)
install(FILES ${VELORA_PACOTE_DIR}/copyright ${VELORA_DESKTOP_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velora)
install(FILES ${VELORA_DESKTOP_DIR}/Velora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# ---- The Debian package (cpack -G DEB in the build folder) ----
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velora)
set(CPACK_PACKAGE_VENDOR Velora)
set(CPACK_PACKAGE_CONTACT "Velora <suporte@velora.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Televisão por subscrição no computador")
set(CPACK_PACKAGE_DESCRIPTION
  "Cliente de computador de um serviço de televisão por subscrição: canais em\ndireto com guia e replay, filmes e séries com retoma, rádio, resultados de\nfutebol, pesquisa e favoritos.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://velora.com/)
# Dependencies on libraries come from what the programs link (dpkg-shlibdeps),
# the private app library included.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# What is loaded by name at run time and so never seen by the linker: the QML
# modules the screens import, the toolkit's X11 platform and WebP image plugins,
# the media engine (libmpv, loaded when the first player needs it), the icon
# font and the text font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-layouts, qml6-module-qtquick-window, qml6-module-qtquick-templates, qml6-module-qtqml-workerscript, qml6-module-qtquick-shapes, qml6-module-qt5compat-graphicaleffects, qml6-module-qtqml, qt6-qpa-plugins, qt6-image-formats-plugins, libqt6svg6, libmpv2, fonts-material-design-icons-iconfont, fonts-inter")
include(CPack)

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
  DEPENDS Velora VeloraApp wireproxy velora_desktop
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
