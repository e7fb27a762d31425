# The framework's standard dialogs, string tables and bitmaps, as the object library
# zfk_stdres. Every module and test program links it (zfk_add_module and zfk_add_test add it;
# any other program that links zfk calls zfk_link_resources(<target> zfk_stdres)), so the
# standard dialogs open from the module's own resources.
set(stdres "${CMAKE_CURRENT_LIST_DIR}")
zfk_add_resources(zfk_stdres
  XML
    "${stdres}/30000.xdlg.xml"
    "${stdres}/30001.xdlg.xml"
    "${stdres}/30004.xdlg.xml"
    "${stdres}/30006.xdlg.xml"
    "${stdres}/30008.xdlg.xml"
    "${stdres}/30011.xdlg.xml"
    "${stdres}/30012.xdlg.xml"
    "${stdres}/30013.xdlg.xml"
    "${stdres}/30014.xdlg.xml"
    "${stdres}/30015.xdlg.xml"
    "${stdres}/30000.xstr.xml"
    "${stdres}/30002.xstr.xml"
    "${stdres}/30005.xstr.xml"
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
    30004 "${stdres}/StdLock.bmp"
    30005 "${stdres}/StdBusyStrip.bmp"
    30006 "${stdres}/TreeExpanderOpen.bmp"
    30007 "${stdres}/TreeExpanderClosed.bmp"
    30008 "${stdres}/StdLogoLine.bmp"
    30011 "${stdres}/StdMail.bmp"
    30012 "${stdres}/StdHome.bmp"
    30013 "${stdres}/StdUpdate.bmp"
    30014 "${stdres}/StdSupportMail.bmp"
    30015 "${stdres}/StdClipboard.bmp"
    30016 "${stdres}/StdMakerLogo.bmp")
