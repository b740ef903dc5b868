# Run after a test program is built (see velmorath_test): lists its cases
# and writes the CTest file that registers them, as gtest_discover_tests
# does: one test a case when MOST is 0, otherwise as many shards as MOST
# but never more than there are cases to run, so no shard runs nothing.
#
# How a run ends is judged by the program's own main (tests/support/
# CaseChecks.h): a case that ends the process, or skips or is disabled
# without being listed in tests/skips.txt, fails it. Here a run that shows
# no case at all fails too, and a case that skipped as listed is reported as
# skipped when it is a test of its own (a shard holds other cases and stays
# one test). A disabled case (DISABLED_) is registered as a test like any
# other, so that its program judges it; as gtest runs none, the shards are
# split among the others.
#
# -D TEST_EXECUTABLE, TEST_NAME, MOST, LABEL, TIMEOUT, OUT, and ENV (the
# variables the cases run with, joined with "|"; FILTER, when not empty,
# is the cases' GTEST_FILTER).
string(REPLACE "|" ";" _env "${ENV}")
if(FILTER)
  list(APPEND _env "GTEST_FILTER=${FILTER}")
endif()
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env ${_env} "${TEST_EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE _listing
  ERROR_VARIABLE _errors
  RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} could not list its cases (${_result}):\n${_listing}${_errors}")
endif()
# Suite lines end with "." and are not indented; case lines are. A
# parameter's value follows as a comment ("  # GetParam() = ...").
string(REPLACE ";" "\\;" _listing "${_listing}")
string(REPLACE "\n" ";" _lines "${_listing}")
set(_cases)
set(_suite)
set(_runnable 0)
foreach(_line IN LISTS _lines)
  string(REGEX REPLACE " *#.*" "" _line "${_line}")
  if(_line MATCHES "^  ([^ ]+)$")
    list(APPEND _cases "${_suite}${CMAKE_MATCH_1}")
    if(NOT "${_suite}${CMAKE_MATCH_1}" MATCHES "(^|[./])DISABLED_")
      math(EXPR _runnable "${_runnable} + 1")
    endif()
  elseif(_line MATCHES "^([^ ]+\\.)$")
    set(_suite "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(LENGTH _cases _count)
# No run may pass with nothing run.
set(_fail "\\] 0 tests from")

if(MOST EQUAL 0)
  set(_text "# ${_count} cases of ${TEST_NAME}, one test each (written after its build)\n")
  # A program with no case still gets a test, which fails for it.
  if(_count EQUAL 0)
    string(APPEND _text "add_test([==[${TEST_NAME}_HAS_NO_CASES]==] [==[${TEST_EXECUTABLE}]==])\n")
    string(APPEND _text "set_tests_properties([==[${TEST_NAME}_HAS_NO_CASES]==] PROPERTIES LABELS [==[${LABEL}]==]"
                        " ENVIRONMENT [==[${_env}]==] FAIL_REGULAR_EXPRESSION [==[${_fail}]==])\n")
  endif()
  foreach(_case IN LISTS _cases)
    string(APPEND _text "add_test([==[${_case}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${_case}]==])\n")
    string(APPEND _text "set_tests_properties([==[${_case}]==] PROPERTIES LABELS [==[${LABEL}]==]"
                        " TIMEOUT ${TIMEOUT} ENVIRONMENT [==[${_env}]==] FAIL_REGULAR_EXPRESSION [==[${_fail}]==]"
                        " SKIP_REGULAR_EXPRESSION [==[skipped as listed: ]==])\n")
  endforeach()
  file(WRITE "${OUT}" "${_text}")
  return()
endif()

set(_shards ${MOST})
if(_runnable LESS _shards)
  set(_shards ${_runnable})
endif()
# A program with no case still gets one shard, which fails for it.
if(_shards LESS 1)
  set(_shards 1)
endif()
set(_text "# ${_count} cases of ${TEST_NAME} in ${_shards} shards (written after its build)\n")
math(EXPR _last "${_shards} - 1")
foreach(_i RANGE ${_last})
  set(_name "${TEST_NAME}.shard${_i}")
  set(_vars ${_env} "GTEST_TOTAL_SHARDS=${_shards}" "GTEST_SHARD_INDEX=${_i}")
  string(APPEND _text "add_test([==[${_name}]==] [==[${TEST_EXECUTABLE}]==])\n")
  string(APPEND _text "set_tests_properties([==[${_name}]==] PROPERTIES LABELS [==[${LABEL}]==]"
                      " TIMEOUT ${TIMEOUT} ENVIRONMENT [==[${_vars}]==] FAIL_REGULAR_EXPRESSION [==[${_fail}]==])\n")
endforeach()
file(WRITE "${OUT}" "${_text}")
