# Run at install time: the systemd units and the example settings, with the installed paths.
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(BINDIR "${CMAKE_INSTALL_PREFIX}/${PENTASHOT_BINDIR}")
set(SERVER_DATADIR "${CMAKE_INSTALL_PREFIX}/${PENTASHOT_DATADIR}/pentashot-server")
set(DOCDIR "${CMAKE_INSTALL_PREFIX}/${PENTASHOT_DOCDIR}")
file(READ "${PENTASHOT_PACKAGING_DIR}/systemd/sandbox.conf" SANDBOX)
foreach(unit pentashot-server pentashot-payout pentashot-verify)
    configure_file("${PENTASHOT_PACKAGING_DIR}/systemd/${unit}.service.in" "${root}/lib/systemd/system/${unit}.service"
                   @ONLY)
    message(STATUS "Installing: ${root}/lib/systemd/system/${unit}.service")
endforeach()
foreach(example server payout verify)
    configure_file("${PENTASHOT_PACKAGING_DIR}/${example}.json.example" "${root}/${PENTASHOT_DOCDIR}/${example}.json.example"
                   @ONLY)
    message(STATUS "Installing: ${root}/${PENTASHOT_DOCDIR}/${example}.json.example")
endforeach()
