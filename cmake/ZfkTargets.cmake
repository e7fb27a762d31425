# Helpers shared by every target of the tree.

# A GoogleTest program run under Wine; CTest runs it once per test suite, named
# "<target>.<Suite>": each Wine start costs about a second, so one process per case would
# spend most of a run starting Wine. TIMEOUT is per test case, the suite gets it once per case.
# SPLIT names long suites and into how many tests each is cut ("<target>.<Suite>.1" ...), each
# a share of the suite's cases (GoogleTest's own sharding), so that ctest -j spreads them.
#   zfk_add_test(name SOURCES a.cpp ... [LIBS lib ...] [TIMEOUT s] [SPLIT Suite n ...]
#                [PROPERTIES prop value ...])
# A property value that is a list is given quoted: PROPERTIES RESOURCE_LOCK "a;b".
function(zfk_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 T "" "TIMEOUT" "SOURCES;LIBS;PROPERTIES;SPLIT")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE zfk_testkit ${T_LIBS} GTest::gtest_main)
  zfk_link_resources(${name} zfk_stdres)

  set(suites "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.txt")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" "-DEXE=$<TARGET_FILE:${name}>"
            "-DOUT=${suites}" -P "${PROJECT_SOURCE_DIR}/cmake/ZfkListSuites.cmake"
    BYPRODUCTS "${suites}" VERBATIM)

  # Bracket arguments keep a list value whole when CTest reads the file.
  set(props "")
  foreach(item IN LISTS T_PROPERTIES)
    string(APPEND props " [==[${item}]==]")
  endforeach()
  set(emulator "")
  foreach(item IN LISTS CMAKE_CROSSCOMPILING_EMULATOR)
    string(APPEND emulator " [==[${item}]==]")
  endforeach()
  set(split "")
  foreach(item IN LISTS T_SPLIT)
    string(APPEND split " [==[${item}]==]")
  endforeach()
  set(include "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
  file(GENERATE OUTPUT "${include}" CONTENT "if(EXISTS [==[${suites}]==])
  file(STRINGS [==[${suites}]==] suites)
  set(split${split})
  foreach(line IN LISTS suites)
    string(REPLACE \" \" \";\" line \"\${line}\")
    list(GET line 0 suite)
    list(GET line 1 cases)
    list(FIND split \"\${suite}\" at)
    set(shards 1)
    if(at GREATER -1)
      math(EXPR at \"\${at} + 1\")
      list(GET split \${at} shards)
    endif()
    math(EXPR timeout \"${T_TIMEOUT} * ((\${cases} + \${shards} - 1) / \${shards})\")
    foreach(shard RANGE 1 \${shards})
      set(test \"${name}.\${suite}\")
      if(shards GREATER 1)
        set(test \"\${test}.\${shard}\")
      endif()
      add_test(\"\${test}\"${emulator} [==[$<TARGET_FILE:${name}>]==] \"--gtest_filter=\${suite}.*\")
      set_tests_properties(\"\${test}\" PROPERTIES WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]
        FIXTURES_REQUIRED wine TIMEOUT \${timeout}${props})
      if(shards GREATER 1)
        math(EXPR index \"\${shard} - 1\")
        set_tests_properties(\"\${test}\" PROPERTIES ENVIRONMENT \"GTEST_TOTAL_SHARDS=\${shards};GTEST_SHARD_INDEX=\${index}\")
      endif()
    endforeach()
  endforeach()
else()
  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include}")
endfunction()

# A module DLL of the framework: one export, CreateApplicationObject.
#   zfk_add_module(name SOURCES ... [LIBS ...] [OUTPUT_NAME n] [SUFFIX .xdll])
function(zfk_add_module name)
  cmake_parse_arguments(M "" "OUTPUT_NAME;SUFFIX" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${M_SOURCES})
  target_link_libraries(${name} PRIVATE zfk ${M_LIBS})
  zfk_link_resources(${name} zfk_stdres)
  set_target_properties(${name} PROPERTIES PREFIX "")
  if(M_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME "${M_OUTPUT_NAME}")
  endif()
  if(M_SUFFIX)
    set_target_properties(${name} PROPERTIES SUFFIX "${M_SUFFIX}")
  endif()
endfunction()

# Resources in the framework's own form: item trees authored as XML (<id>.<type>.xml, type
# xdlg, xstr, xver or xbin) are compiled by the resource tool, run under Wine, into the binary
# form and linked by windres as resources of that custom type ("XDLG", ...); bitmaps are
# linked as they are. The result is an object library: resources inside a static library
# would never reach a module, so each module or program adds it with zfk_link_resources.
# EMBED names, per xbin description, the file whose bytes become its item 3 (the embedded file).
#   zfk_add_resources(name [XML file ...] [BITMAPS id file [id file ...]] [EMBED xml file [xml file ...]])
function(zfk_add_resources name)
  cmake_parse_arguments(R "" "" "XML;BITMAPS;EMBED" ${ARGN})
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/${name}")
  set(rc "")
  set(outputs "")
  foreach(xml IN LISTS R_XML)
    get_filename_component(abs "${xml}" ABSOLUTE)
    get_filename_component(leaf "${abs}" NAME)
    if(NOT leaf MATCHES "^([0-9]+)\\.(xdlg|xstr|xver|xbin)\\.xml$")
      message(FATAL_ERROR "zfk_add_resources: ${leaf} is not named <id>.<type>.xml")
    endif()
    set(id ${CMAKE_MATCH_1})
    string(TOUPPER "${CMAKE_MATCH_2}" type)
    set(out "${dir}/${id}.${CMAKE_MATCH_2}")
    set(embed_args "")
    set(embed_deps "")
    list(LENGTH R_EMBED embed_count)
    if(embed_count GREATER 0)
      math(EXPR embed_last "${embed_count} - 1")
      foreach(i RANGE 0 ${embed_last} 2)
        math(EXPR j "${i} + 1")
        list(GET R_EMBED ${i} embed_xml)
        list(GET R_EMBED ${j} embed_file)
        get_filename_component(embed_xml "${embed_xml}" ABSOLUTE)
        get_filename_component(embed_file "${embed_file}" ABSOLUTE)
        if(embed_xml STREQUAL abs)
          list(APPEND embed_args "3=Z:${embed_file}")
          list(APPEND embed_deps "${embed_file}")
        endif()
      endforeach()
    endif()
    # The tool runs under Wine, where the Linux root is drive Z:.
    add_custom_command(OUTPUT "${out}"
      COMMAND zfkrc "Z:${abs}" "Z:${out}" ${embed_args}
      DEPENDS zfkrc "${abs}" ${embed_deps}
      COMMENT "Compiling resource ${type} ${id}" VERBATIM)
    string(APPEND rc "${id} ${type} \"${out}\"\n")
    list(APPEND outputs "${out}")
  endforeach()
  list(LENGTH R_BITMAPS count)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE 0 ${last} 2)
      math(EXPR j "${i} + 1")
      list(GET R_BITMAPS ${i} id)
      list(GET R_BITMAPS ${j} file)
      get_filename_component(abs "${file}" ABSOLUTE)
      string(APPEND rc "${id} BITMAP \"${abs}\"\n")
      list(APPEND outputs "${abs}")
    endforeach()
  endif()
  file(GENERATE OUTPUT "${dir}/${name}.rc" CONTENT "${rc}")
  set_source_files_properties("${dir}/${name}.rc" PROPERTIES GENERATED TRUE OBJECT_DEPENDS "${outputs}")
  add_library(${name} OBJECT "${dir}/${name}.rc")
endfunction()

# Links resource object libraries made by zfk_add_resources into a module or program.
function(zfk_link_resources target)
  foreach(res IN LISTS ARGN)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${res}>)
  endforeach()
endfunction()
