# The include table as the build holds it: each case lays out a small tree (file: its includes,
# quoted unless written <so>), runs the check on it and compares what it says; the tree itself
# is a case. Then the compiler with the include folders the build gives a row's files: what the
# row names is found, what it does not is not.
#   cmake -DSOURCE=tree -DWORK=folder -DCXX=compiler -DROWS=rows -P include_rules_test.cmake
# ROWS: "name|folder|folder...", one a row, separated by "@".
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
        if(include MATCHES "^<")
          string(APPEND text "#include ${include}\n")
        else()
          string(APPEND text "#include \"${include}\"\n")
        endif()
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

# An angled include of a tree header is held against the table as a quoted one is.
include_case(angled "ZFKBasic/UFile.cpp: includes XDialog/UOS_DlogItem_W2K_TreeList.h"
  "ZFKBasic/UFile.cpp:<UOS_DlogItem_W2K_TreeList.h>,<windows.h>" "XDialog/UOS_DlogItem_W2K_TreeList.h")
# No product folder includes the tests; the main job reaches what it shares with them in the
# harness, and the tests include what they test.
include_case(product_to_tests "Source/UPixtrovarMain.cpp: includes tests/support/UITestKit.h"
  "Source/UPixtrovarMain.cpp:UITestKit.h" "tests/support/UITestKit.h")
include_case(mainjob_to_tests "mainjob/MainJob.cpp: includes tests/Source/DialogDriver.h"
  "mainjob/MainJob.cpp:TestFiles.h,DialogDriver.h" "harness/TestFiles.h" "tests/Source/DialogDriver.h")
include_case(harness_to_tests "harness/TestHost.cpp: includes tests/support/TestMemory.h"
  "harness/TestHost.cpp:TestMemory.h" "tests/support/TestMemory.h")
include_case(tests_include_all "" "tests/Source/Thing_test.cpp:TestFiles.h,UPixtrovarMain.h,Actions.h"
  "harness/TestFiles.h" "Source/UPixtrovarMain.h" "indesign/plugin/Actions.h")
# Every break of a run is told, not only the first.
include_case(every_break "refuses 2: indesign/adapter/CInMenu.cpp: includes indesign/plugin/Actions.h.* templates/UB_Array.h: includes OSHelpTools/UOS_ZFKMain.h"
  "templates/UB_Array.h:UOS_ZFKMain.h" "OSHelpTools/UOS_ZFKMain.h"
  "indesign/adapter/CInMenu.cpp:../plugin/Actions.h" "indesign/plugin/Actions.h")

include_check(tree "${SOURCE}" "")

# The compiler on one header with the include folders DIRS: FOUND says whether it must find it.
function(include_compiles row dirs header found)
  set(flags "")
  foreach(dir IN LISTS dirs)
    list(APPEND flags "-I${dir}")
  endforeach()
  file(WRITE "${WORK}/probe.cpp" "#include <${header}>\n")
  execute_process(COMMAND "${CXX}" -std=c++17 -E ${flags} "${WORK}/probe.cpp" -o "${WORK}/probe.i"
                  RESULT_VARIABLE result ERROR_VARIABLE said OUTPUT_QUIET)
  if(found AND NOT result EQUAL 0)
    list(APPEND failures "${row}: the compiler does not find ${header}: ${said}")
  elseif(NOT found AND (result EQUAL 0 OR NOT said MATCHES "No such file"))
    list(APPEND failures "${row}: the compiler finds ${header}, which the row may not include")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# Per row: a header it names, one it does not.
set(row_headers "core:UOS_Handle.h:UOS_DlogItem_W2K_TreeList.h" "adapter:UString.h:UB_LLArray.h"
  "tool:UPixtrovarDlog.h:UITestKit.h")
string(REPLACE "@" ";" rows "${ROWS}")
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" dirs "${row}")
  list(POP_FRONT dirs name)
  foreach(entry IN LISTS row_headers)
    string(REPLACE ":" ";" entry "${entry}")
    list(GET entry 0 entry_row)
    if(entry_row STREQUAL name)
      list(GET entry 1 named)
      list(GET entry 2 other)
      include_compiles(${name} "${dirs}" ${named} TRUE)
      include_compiles(${name} "${dirs}" ${other} FALSE)
    endif()
  endforeach()
endforeach()
if(failures)
  string(REPLACE ";" "\n" failures "${failures}")
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "the include table holds in every case")
