# Helpers shared by every target of the tree.

# A GoogleTest program run under Wine; its tests are named "<target>.<Suite>.<Test>".
#   zfk_add_test(name SOURCES a.cpp ... [LIBS lib ...] [TIMEOUT s])
function(zfk_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE zfk_testkit ${T_LIBS} GTest::gtest_main)
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    DISCOVERY_TIMEOUT 120
    PROPERTIES FIXTURES_REQUIRED wine TIMEOUT ${T_TIMEOUT})
endfunction()

# A module DLL of the framework: one export, CreateApplicationObject.
#   zfk_add_module(name SOURCES ... [LIBS ...] [OUTPUT_NAME n] [SUFFIX .xdll])
function(zfk_add_module name)
  cmake_parse_arguments(M "" "OUTPUT_NAME;SUFFIX" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${M_SOURCES})
  target_link_libraries(${name} PRIVATE zfk ${M_LIBS})
  set_target_properties(${name} PROPERTIES PREFIX "")
  if(M_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME "${M_OUTPUT_NAME}")
  endif()
  if(M_SUFFIX)
    set_target_properties(${name} PROPERTIES SUFFIX "${M_SUFFIX}")
  endif()
endfunction()
