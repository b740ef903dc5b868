# velmorath_test(<name> LABEL unit|integration|ui SOURCES ... LIBS ...)
# One GoogleTest executable; its cases are registered with CTest under LABEL,
# one a case, or as a few shards for a program linked with the toolkit
# (cmake/VelmorathCases.cmake). Its main is tests/support/CaseMain.cpp: a case
# that ends the process, or skips without being listed in tests/skips.txt,
# fails the run. VELMORATH_TEST_FILTER (a GTEST_FILTER) leaves cases out of
# every program, and out of its count of shards.
# Unattended runs: wx logs go to stderr, audio uses the dummy driver and HOME
# is a folder of the build tree so no test writes into the user's settings.
# A failed check of the toolkit ends every program a test runs, also one
# that a test has show its real boxes (VELMORATH_FATAL_CHECKS=1,
# platform/wx/ToolkitChecks.h).
function(velmorath_test name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest case_main)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/tests")
  set(_home "${CMAKE_BINARY_DIR}/test-home")
  file(MAKE_DIRECTORY "${_home}")
  # A program linked with the window toolkit takes a quarter of a second to
  # start before its test runs, and a sanitized one more than a second: their
  # cases run as a few shards, each one process, rather than one process a
  # case.
  set(_shards 0)
  foreach(_lib IN LISTS T_LIBS)
    if(_lib MATCHES "^(platform_wx|battle_dialogs|menu)$")
      set(_shards 4)
    endif()
  endforeach()
  # A failed check of the toolkit fails the test rather than waiting on a box.
  if(_shards GREATER 0 AND TARGET toolkit_checks)
    target_link_libraries(${name} PRIVATE toolkit_checks)
  endif()
  if(VELMORATH_SANITIZE)
    set(_shards 8)
  endif()
  # The cases are registered once the program is built and they are known,
  # as gtest_discover_tests does.
  set(_env "HOME=${_home}" "XDG_CONFIG_HOME=${_home}/.config" SDL_AUDIODRIVER=dummy VELMORATH_LOG_STDERR=1
      VELMORATH_FATAL_CHECKS=1 "VELMORATH_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "VELMORATH_STAGE_DIR=${VELMORATH_STAGE_DIR}")
  string(REPLACE ";" "|" _env "${_env}")
  set(_list "${CMAKE_CURRENT_BINARY_DIR}/${name}_cases.cmake")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" "-DTEST_EXECUTABLE=$<TARGET_FILE:${name}>" "-DTEST_NAME=${name}"
            "-DMOST=${_shards}" "-DLABEL=${T_LABEL}" "-DTIMEOUT=${T_TIMEOUT}" "-DOUT=${_list}"
            "-DENV=${_env}" "-DFILTER=${VELMORATH_TEST_FILTER}"
            -P "${PROJECT_SOURCE_DIR}/cmake/VelmorathCases.cmake"
    BYPRODUCTS "${_list}"
    VERBATIM)
  set(_include "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
  file(WRITE "${_include}"
    "if(EXISTS \"${_list}\")\n  include(\"${_list}\")\nelse()\n  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_include}")
endfunction()

# velmorath_ui_test(<name> COMMAND ...): a test that needs a display; it runs
# on a virtual display of its own (tests/support/on_display.sh), so display
# tests run side by side like any others. Scenes, logos and animations run at
# the fast pace (platform/core/Pace.h) unless REAL_PACE is given: a test whose
# check is the timing itself. Scripts wait for the programs they start with
# run_tree ($VELMORATH_RUN_TREE); $VELMORATH_TEST_TIMEOUT is the test's own
# limit, the one clock a script's waits have. The desktop's language is
# pinned to one that is not Japanese, whatever the machine's: the programs'
# windows must read the same on any desktop.
function(velmorath_ui_test name)
  cmake_parse_arguments(T "REAL_PACE" "TIMEOUT;SCREEN" "COMMAND" ${ARGN})
  if(NOT T_SCREEN)
    set(T_SCREEN 1280x1024x24)
  endif()
  find_program(XVFB Xvfb REQUIRED)
  # SCREEN WxHxDEPTH: the virtual display's size and depth.
  add_test(NAME ${name} COMMAND sh "${CMAKE_SOURCE_DIR}/tests/support/on_display.sh" ${T_SCREEN} ${T_COMMAND})
  set(_pace)
  if(T_REAL_PACE)
    set(_pace REAL_PACE)
  endif()
  _velmorath_display_test_properties(${name} ui "${T_TIMEOUT}" ${_pace})
endfunction()

# velmorath_wayland_test(<name> [BESIDE_X11] COMMAND ...): a display test on
# a Wayland compositor of its own with no screen (tests/support/on_wayland.sh,
# weston's headless backend with the seat of tests/support/WestonSeat.c),
# otherwise as velmorath_ui_test. The programs see the Wayland display alone
# and the toolkit takes nothing else; BESIDE_X11: they see a virtual X display
# as well, as on a desktop that runs both, and the toolkit takes Wayland
# first. The screen is 1280 x 1024 unless SCREEN gives another (WxH).
function(velmorath_wayland_test name)
  cmake_parse_arguments(T "BESIDE_X11" "TIMEOUT;SCREEN" "COMMAND" ${ARGN})
  if(NOT T_SCREEN)
    set(T_SCREEN 1280x1024)
  endif()
  set(_wayland sh "${CMAKE_SOURCE_DIR}/tests/support/on_wayland.sh")
  if(T_BESIDE_X11)
    find_program(XVFB Xvfb REQUIRED)
    add_test(NAME ${name} COMMAND sh "${CMAKE_SOURCE_DIR}/tests/support/on_display.sh" ${T_SCREEN}x24
             ${_wayland} $<TARGET_FILE:weston_seat> ${T_SCREEN} ${T_COMMAND})
  else()
    add_test(NAME ${name} COMMAND ${_wayland} --only $<TARGET_FILE:weston_seat> ${T_SCREEN} ${T_COMMAND})
  endif()
  _velmorath_display_test_properties(${name} "ui;wayland" "${T_TIMEOUT}")
endfunction()

# The labels and environment of a display test (see velmorath_ui_test).
function(_velmorath_display_test_properties name labels timeout)
  if(NOT timeout)
    set(timeout 120)
  endif()
  set(_home "${CMAKE_BINARY_DIR}/test-home")
  file(MAKE_DIRECTORY "${_home}")
  set(_pace "VELMORATH_PACE=fast")
  if(ARGN STREQUAL "REAL_PACE")
    set(_pace "VELMORATH_PACE=real")
  endif()
  set_tests_properties(${name} PROPERTIES
    LABELS "${labels}"
    TIMEOUT ${timeout}
    ENVIRONMENT "HOME=${_home};XDG_CONFIG_HOME=${_home}/.config;LC_ALL=C.UTF-8;LANGUAGE=;SDL_AUDIODRIVER=dummy;VELMORATH_LOG_STDERR=1;VELMORATH_FATAL_CHECKS=1;VELMORATH_EXIT_AFTER_IDLE=1;VELMORATH_RUN_TREE=$<TARGET_FILE:run_tree>;VELMORATH_TEST_TIMEOUT=${timeout};${_pace}")
endfunction()
