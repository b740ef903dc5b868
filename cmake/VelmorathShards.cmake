# Run after a sharded test program is built (see velmorath_test): lists its
# cases and writes the CTest file that registers its shards, as many as
# MOST but never more than there are cases, so no shard runs nothing. A
# shard whose run shows a skipped case, or no case at all, fails: a shard
# is reported as one test, and a case skipped inside it would otherwise
# pass unseen.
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
# Case lines are indented; suite lines are not.
string(REGEX MATCHALL "\n  [^\n]+" _cases "\n${_listing}")
list(LENGTH _cases _count)
set(_shards ${MOST})
if(_count LESS _shards)
  set(_shards ${_count})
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
                      " TIMEOUT ${TIMEOUT} ENVIRONMENT [==[${_vars}]==]"
                      " FAIL_REGULAR_EXPRESSION [==[\\[  SKIPPED \\];\\] 0 tests from]==])\n")
endforeach()
file(WRITE "${OUT}" "${_text}")
