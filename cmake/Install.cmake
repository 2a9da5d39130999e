# `cmake --install BUILD --prefix DIR`: the game as a player installs it, DIR/bin/vantorals with its
# bundle, its web engine's module and its proxy-script helper under the same prefix. The game finds
# them there from where its executable stands (platform::FileLocations::shippedFile: the bundle, the
# web module in platform/webengine, the helper in the HTTP client's HXProxyScript), as it finds them
# beside itself in a build folder or a copy of one.
install(TARGETS vantorals RUNTIME DESTINATION bin)
install(TARGETS vantorals_web LIBRARY DESTINATION lib/vantorals)
install(TARGETS quillet-proxy-script RUNTIME DESTINATION libexec/vantorals)
install(DIRECTORY ${VANTORALS_BUNDLE_DIR}/ DESTINATION share/vantorals/bundle)
