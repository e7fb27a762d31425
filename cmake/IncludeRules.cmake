# Who may include whom: the table of ARCHITECTURE.md ("Layers and who may include whom"), which
# the build checks (cmake/CheckIncludes.cmake). One row a folder: the folder, then what its files
# may include besides their own folder's files: folders, or single headers where a lower layer
# takes one header of a higher one (a back edge that stays; the map gives each its reason).
# A file belongs to the longest folder of the table its path begins with. A folder of sources
# that has no row stops the build too, so that a new folder is given its place in the map.

set(zfk_core ZFKBasic ZFKLinkedList Stream ToolsStuff templates Shared)
set(zfk_platform ApplStuff OSHelpTools Interfaces ZFKdb)
set(zfk_framework ${zfk_core} ${zfk_platform} XDialog)
# The platform basics the core's containers, files, formatter and logs are made of.
set(zfk_core_takes
  OSHelpTools/UOS_Handle.h OSHelpTools/UOS_FileSystem.h OSHelpTools/UOS_SystemError.h
  OSHelpTools/UOS_HelpTools.h OSHelpTools/UOS_ObjectTypes.h OSHelpTools/UOS_Thread.h
  OSHelpTools/UOS_HostCalls.h Interfaces/IUNI_WString.h Interfaces/IUNI_Tools.h
  Interfaces/IWIN_FolderScan.h Interfaces/IWIN_File.h Interfaces/IWIN_DateTime.h
  Interfaces/IWIN_FileSystemItem.h)
# The dialog engine's headers that the application object, its module host and the database
# logins take.
set(zfk_platform_takes XDialog/UOS_Dlog.h XDialog/UOS_DlogMgr.h XDialog/UOS_DlogRes.h
  XDialog/UOS_DlogItem_Uni_Simple.h)
# The module objects the plug-in calls through their virtual tables.
set(pix_module_objects ZFKBasic/UZFKTypes.h ZFKBasic/UZFKObject.h ZFKBasic/UString.h
  ZFKBasic/UZFKMadeObject.h OSHelpTools/UOS_ObjectTypes.h OSHelpTools/UOS_ZFKMain.h
  ApplStuff/UAppMain.h XDialog/UOS_Dlog.h)
set(pix_sdk_headers indesign/sdk_standin/include)

# One row: the folder, then what it may include.
macro(pix_may_include folder)
  list(APPEND pix_include_folders "${folder}")
  string(MAKE_C_IDENTIFIER "${folder}" pix_key)
  set("pix_may_include_${pix_key}" ${ARGN})
endmacro()

set(pix_include_folders "")
pix_may_include(Shared)
pix_may_include(ZFKBasic ${zfk_core} ${zfk_core_takes})
pix_may_include(ZFKLinkedList ${zfk_core} ${zfk_core_takes})
pix_may_include(Stream ${zfk_core} ${zfk_core_takes})
pix_may_include(ToolsStuff ${zfk_core} ${zfk_core_takes})
pix_may_include(templates ${zfk_core} ${zfk_core_takes})
pix_may_include(ApplStuff ${zfk_core} ${zfk_platform} ${zfk_platform_takes})
pix_may_include(OSHelpTools ${zfk_core} ${zfk_platform} ${zfk_platform_takes})
pix_may_include(Interfaces ${zfk_core} ${zfk_platform} ${zfk_platform_takes})
pix_may_include(ZFKdb ${zfk_core} ${zfk_platform} ${zfk_platform_takes})
pix_may_include(XDialog ${zfk_framework})
pix_may_include(Source ${zfk_framework})
pix_may_include(PictureBounds)
pix_may_include(ZFK_Images_standin ${zfk_framework} PictureBounds)
pix_may_include(installer ${zfk_framework})
pix_may_include(dbrouter_standin ${zfk_framework})
pix_may_include(tools/zfkrc ${zfk_framework})
pix_may_include(mainjob ${zfk_framework} Source)
pix_may_include(${pix_sdk_headers})
pix_may_include(indesign/sdk_standin/runtime ${pix_sdk_headers} Shared PictureBounds)
pix_may_include(indesign/layouthost_standin ${pix_sdk_headers} Shared)
pix_may_include(indesign/plugin_common ${pix_sdk_headers} Interfaces)
pix_may_include(indesign/adapter indesign/plugin_common ${pix_sdk_headers} Interfaces ${pix_module_objects})
pix_may_include(indesign/plugin indesign/adapter indesign/plugin_common ${pix_sdk_headers} Interfaces ${pix_module_objects})

# Top folders that hold no product code (tests and benchmarks include what they measure), and
# the build's.
set(pix_include_rules_outside tests bench scripts docs cmake build .git .ci)

# The sources the table covers, relative to ROOT, in OUT; further arguments go to the glob
# (CONFIGURE_DEPENDS).
function(pix_include_sources root out)
  set(sources "")
  file(GLOB tops RELATIVE "${root}" "${root}/*")
  foreach(top IN LISTS tops)
    if(IS_DIRECTORY "${root}/${top}" AND NOT top IN_LIST pix_include_rules_outside
       AND NOT "${root}/${top}" STREQUAL "${CMAKE_BINARY_DIR}")
      file(GLOB_RECURSE found RELATIVE "${root}" ${ARGN} "${root}/${top}/*.h" "${root}/${top}/*.hpp"
           "${root}/${top}/*.cpp" "${root}/${top}/*.c")
      list(APPEND sources ${found})
    endif()
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
