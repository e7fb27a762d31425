# The framework's standard dialogs, string tables and bitmaps, as the object library
# zfk_stdres. Every module and test program links it (zfk_add_module and zfk_add_test add it;
# any other program that links zfk calls zfk_link_resources(<target> zfk_stdres)), so the
# standard dialogs open from the module's own resources.
set(stdres "${CMAKE_CURRENT_LIST_DIR}")
zfk_add_resources(zfk_stdres
  XML
    "${stdres}/30000.xdlg.xml"
    "${stdres}/30006.xdlg.xml"
    "${stdres}/30000.xstr.xml"
    # the database logins
    "${stdres}/30002.xdlg.xml"
    "${stdres}/30003.xdlg.xml"
    "${stdres}/30005.xdlg.xml"
    "${stdres}/30007.xdlg.xml"
    "${stdres}/30010.xdlg.xml"
    "${stdres}/30003.xstr.xml"
  BITMAPS
    30000 "${stdres}/StdRouterLogo.bmp"
    30001 "${stdres}/StdInfo.bmp"
    30002 "${stdres}/StdWarning.bmp"
    30003 "${stdres}/StdError.bmp"
    30008 "${stdres}/StdLogoLine.bmp")
