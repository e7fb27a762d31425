# The include table as the build holds it: each case lays out a small tree (file: its includes),
# runs the check on it and compares what it says. The last case is the tree itself.
#   cmake -DSOURCE=tree -DWORK=folder -P include_rules_test.cmake
set(failures "")

# Runs the check on a tree of FILES ("path:include,include" ...) and expects EXPECT in what it
# says ("" for a pass).
function(include_case name expect)
  set(root "${WORK}/${name}")
  file(REMOVE_RECURSE "${root}")
  foreach(entry IN LISTS ARGN)
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 path)
    set(text "// ${name}\n")
    list(LENGTH parts count)
    if(count GREATER 1)
      list(GET parts 1 includes)
      string(REPLACE "," ";" includes "${includes}")
      foreach(include IN LISTS includes)
        string(APPEND text "#include \"${include}\"\n")
      endforeach()
    endif()
    file(WRITE "${root}/${path}" "${text}")
  endforeach()
  include_check("${name}" "${root}" "${expect}")
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

function(include_check name root expect)
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DROOT=${root}" -P "${SOURCE}/cmake/CheckIncludes.cmake"
                  RESULT_VARIABLE result ERROR_VARIABLE said OUTPUT_QUIET)
  string(REGEX REPLACE "[ \n]+" " " said "${said}")
  if(expect STREQUAL "" AND NOT result EQUAL 0)
    list(APPEND failures "${name}: refused: ${said}")
  elseif(NOT expect STREQUAL "" AND (result EQUAL 0 OR NOT said MATCHES "${expect}"))
    list(APPEND failures "${name}: expected \"${expect}\", said: ${said}")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# The core reaching the dialog engine (the include UXmlDoc.cpp had for one call).
include_case(core_to_dialogs "ZFKBasic/UXmlDoc.cpp: includes XDialog/UOS_DlogRes.h, which ZFKBasic/ may not include"
  "ZFKBasic/UXmlDoc.cpp:UOS_DlogRes.h" "XDialog/UOS_DlogRes.h")
# A back edge the table names passes; another header of the same folder does not.
include_case(named_back_edge "" "ZFKBasic/UFile.cpp:UOS_Handle.h,UString.h" "ZFKBasic/UString.h" "OSHelpTools/UOS_Handle.h")
include_case(unnamed_back_edge "templates/UB_Array.h: includes OSHelpTools/UOS_ZFKMain.h"
  "templates/UB_Array.h:UOS_ZFKMain.h" "OSHelpTools/UOS_ZFKMain.h")
# The adapter reaching the plug-in services, by a relative path or by name.
include_case(adapter_relative "indesign/adapter/CInMenu.cpp: includes indesign/plugin/Actions.h"
  "indesign/adapter/CInMenu.cpp:../plugin/Actions.h" "indesign/plugin/Actions.h")
include_case(adapter_by_name "indesign/adapter/CInMenu.cpp: includes indesign/plugin/Startup.h"
  "indesign/adapter/CInMenu.cpp:Startup.h" "indesign/plugin/Startup.h")
# The SDK's own header of a name the plug-in also has, written with its folder, is the SDK's.
include_case(sdk_namesake "" "indesign/plugin_common/IInSuite.h:sdk/Actions.h" "indesign/plugin/Actions.h"
  "indesign/sdk_standin/include/sdk/Actions.h")
# The SDK runtime reaches the framework only through Shared/.
include_case(runtime_to_framework "indesign/sdk_standin/runtime/core/Panels.cpp: includes ZFKBasic/UString.h"
  "indesign/sdk_standin/runtime/core/Panels.cpp:UXmlTextCheck.h,UString.h" "Shared/UXmlTextCheck.h" "ZFKBasic/UString.h")
# A folder of sources without a row.
include_case(new_folder "NewPart: a folder of sources without a row" "NewPart/Thing.cpp:UString.h" "ZFKBasic/UString.h")
# Headers of no file of the tree (system, libraries, written by the build) are not checked.
include_case(outside_tree "" "ZFKBasic/UFile.cpp:sqlite3.h,PixtrovarIDs.h")

include_check(tree "${SOURCE}" "")
if(failures)
  string(REPLACE ";" "\n" failures "${failures}")
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "the include table holds in every case")
