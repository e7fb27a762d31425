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
pix_may_include(harness ${zfk_framework} Source)
pix_may_include(mainjob ${zfk_framework} Source harness)
pix_may_include(${pix_sdk_headers})
pix_may_include(indesign/sdk_standin/runtime ${pix_sdk_headers} Shared PictureBounds)
pix_may_include(indesign/layouthost_standin ${pix_sdk_headers} Shared)
pix_may_include(indesign/plugin_common ${pix_sdk_headers} Interfaces)
pix_may_include(indesign/adapter indesign/plugin_common ${pix_sdk_headers} Interfaces ${pix_module_objects})
pix_may_include(indesign/plugin indesign/adapter indesign/plugin_common ${pix_sdk_headers} Interfaces ${pix_module_objects})
# The tests include what they test; no other row names them.
pix_may_include(tests ${pix_include_folders})

# Top folders that hold no product code (benchmarks include what they measure), and the build's.
set(pix_include_rules_outside bench scripts docs cmake build .git .ci)

# Whether the tree's file PATH is what an include that writes INCLUDE names (the path ends with
# it), in OUT.
function(pix_include_names path include out)
  set(${out} FALSE PARENT_SCOPE)
  string(LENGTH "${path}" length)
  string(LENGTH "/${include}" tail)
  math(EXPR from "${length} - ${tail}")
  if(from GREATER_EQUAL 0)
    string(SUBSTRING "${path}" ${from} -1 ending)
    if(ending STREQUAL "/${include}")
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endif()
endfunction()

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

# The include folders the compiler is given for the files of the row FOLDER, in OUT: the folder
# itself and the folders its row names; for the single headers it names, a folder of the build
# (include_rows/) that holds only them, each a line that includes the tree's file, so that the
# compiler refuses what the table refuses. What those headers include in turn from folders the
# row does not name is forwarded there too, because the compiler must find it; the check
# (CheckIncludes.cmake) still refuses it to the row's own files. Rows that allow the same share
# one such folder.
#   pix_row_include_dirs(folder out)
function(pix_row_include_dirs folder out)
  string(MAKE_C_IDENTIFIER "${folder}" key)
  set(dirs "${PROJECT_SOURCE_DIR}/${folder}")
  set(folders "")
  set(headers "")
  foreach(entry IN LISTS "pix_may_include_${key}")
    if(IS_DIRECTORY "${PROJECT_SOURCE_DIR}/${entry}")
      list(APPEND dirs "${PROJECT_SOURCE_DIR}/${entry}")
      list(APPEND folders "${entry}")
    else()
      list(APPEND headers "${entry}")
    endif()
  endforeach()
  if(headers)
    string(MD5 forwards "${pix_may_include_${key}}")
    set(forwards "${CMAKE_BINARY_DIR}/include_rows/${forwards}")
    get_property(written GLOBAL PROPERTY "pix_forwards_${forwards}" SET)
    if(NOT written)
      pix_write_forwards("${forwards}" "${folder}" "${folders}" "${headers}")
      set_property(GLOBAL PROPERTY "pix_forwards_${forwards}" TRUE)
    endif()
    list(APPEND dirs "${forwards}")
  endif()
  set(${out} ${dirs} PARENT_SCOPE)
endfunction()

# Writes into the folder FORWARDS a forwarding header for each of HEADERS and for what they and
# the headers of FOLDERS include, transitively, from the rest of the tree; a folder whose row
# allows what OWN's allows is held to the same folders, so its headers are not walked. Removes
# what an earlier configure left there that is no longer wanted.
function(pix_write_forwards forwards own folders headers)
  get_property(indexed GLOBAL PROPERTY pix_tree_headers SET)
  if(NOT indexed)
    pix_include_sources("${PROJECT_SOURCE_DIR}" all)
    list(FILTER all INCLUDE REGEX "\\.(h|hpp)$")
    set_property(GLOBAL PROPERTY pix_tree_headers "${all}")
    foreach(header IN LISTS all)
      get_filename_component(name "${header}" NAME)
      set_property(GLOBAL APPEND PROPERTY "pix_headers_${name}" "${header}")
    endforeach()
  endif()
  get_property(tree GLOBAL PROPERTY pix_tree_headers)
  string(MAKE_C_IDENTIFIER "${own}" own_key)
  set(foreign "")
  foreach(folder IN LISTS folders)
    string(MAKE_C_IDENTIFIER "${folder}" key)
    if(NOT "${pix_may_include_${key}}" STREQUAL "${pix_may_include_${own_key}}")
      list(APPEND foreign "${folder}")
    endif()
  endforeach()
  set(pending ${headers})
  foreach(header IN LISTS tree)
    foreach(from IN LISTS foreign)
      string(FIND "${header}" "${from}/" at)
      if(at EQUAL 0)
        list(APPEND pending "${header}")
      endif()
    endforeach()
  endforeach()
  set(wanted "")
  foreach(header IN LISTS headers)
    get_filename_component(name "${header}" NAME)
    list(APPEND wanted "${name}")
    file(CONFIGURE OUTPUT "${forwards}/${name}" CONTENT "#include \"${PROJECT_SOURCE_DIR}/${header}\"\n")
  endforeach()
  set(seen "")
  while(pending)
    list(POP_FRONT pending header)
    if(header IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${header}")
    get_filename_component(dir "${header}" DIRECTORY)
    file(STRINGS "${PROJECT_SOURCE_DIR}/${header}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
        continue()
      endif()
      set(include "${CMAKE_MATCH_1}")
      if(EXISTS "${PROJECT_SOURCE_DIR}/${dir}/${include}")
        get_filename_component(found "${PROJECT_SOURCE_DIR}/${dir}/${include}" ABSOLUTE)
        file(RELATIVE_PATH found "${PROJECT_SOURCE_DIR}" "${found}")
        list(APPEND pending "${found}")
        continue()
      endif()
      set(found "")
      set(on_path FALSE)
      get_filename_component(name "${include}" NAME)
      get_property(candidates GLOBAL PROPERTY "pix_headers_${name}")
      foreach(candidate IN LISTS candidates)
        pix_include_names("${candidate}" "${include}" names)
        if(names)
          set(found "${candidate}")
          foreach(folder IN ITEMS ${own} ${folders})
            if("${candidate}" MATCHES "^${folder}/[^/]+$" OR "${candidate}" MATCHES "^${folder}/${include}$")
              set(on_path TRUE)
            endif()
          endforeach()
          if(on_path)
            break()
          endif()
        endif()
      endforeach()
      if(found STREQUAL "")
        continue()
      endif()
      list(APPEND pending "${found}")
      if(NOT on_path AND NOT include IN_LIST wanted)
        list(APPEND wanted "${include}")
        file(CONFIGURE OUTPUT "${forwards}/${include}" CONTENT "#include \"${PROJECT_SOURCE_DIR}/${found}\"\n")
      endif()
    endforeach()
  endwhile()
  # A changed include of a header walked here configures again.
  list(TRANSFORM seen PREPEND "${PROJECT_SOURCE_DIR}/")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${seen})
  file(GLOB_RECURSE left RELATIVE "${forwards}" "${forwards}/*")
  foreach(file IN LISTS left)
    if(NOT file IN_LIST wanted)
      file(REMOVE "${forwards}/${file}")
    endif()
  endforeach()
endfunction()
