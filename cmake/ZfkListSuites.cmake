# Run at build time, after a test program is linked: asks the program (under Wine) for its
# tests and writes one line "<Suite> <number of tests>" per suite into OUT. The bound is
# generous: the first program of a build boots the prefix, and a loaded machine starts Wine slowly.
#   cmake -D EMULATOR=<list> -D EXE=<program> -D OUT=<file> -P ZfkListSuites.cmake
execute_process(COMMAND ${EMULATOR} "${EXE}" --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE failed TIMEOUT 600)
if(failed)
  message(FATAL_ERROR "${EXE} could not list its tests: ${failed}")
endif()
string(REPLACE "\r" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(out "")
set(suite "")
set(count 0)
foreach(line IN LISTS lines)
  # Parameterised suites carry a comment after the name ("Suite/0.  # TypeParam = ...").
  string(REGEX REPLACE " +#.*$" "" line "${line}")
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.$")
    if(count GREATER 0)
      string(APPEND out "${suite} ${count}\n")
    endif()
    set(suite "${CMAKE_MATCH_1}")
    set(count 0)
  elseif(suite AND line MATCHES "^  [A-Za-z_]")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(count GREATER 0)
  string(APPEND out "${suite} ${count}\n")
endif()
file(WRITE "${OUT}" "${out}")
