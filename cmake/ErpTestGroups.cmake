# Run after a test program is built (cmake -P): lists its cases and writes the
# ctest entries that run them in groups, so that ctest spreads one program's
# cases over the cores.
#
# A group is the cases of one test suite on one engine (the engine is the
# last part of a case's name, "SQLite" or "PostgreSQL", as the suites run on
# both engines name them, or begins it: "SQLite_<case>" for a table of cases
# run on both), cut into pieces of nearly equal size: at most
# MAX_CASES cases, and no more than MAX_SECONDS by the seconds its cases took
# in a whole run (COSTS, written by scripts/test-costs.sh; a suite not in it
# counts the median case of its engine there). Each entry is named
# <folder>/<suite>[/<engine>][#<piece>], carries the labels <folder> and, for
# an engine's cases, sqlite or postgresql and <folder>.<engine>, and those
# seconds as its cost, so that a fresh run starts the longest groups first
# (later runs go by ctest's own measurements).
#
# Variables: EXE (the test program), FOLDER (its name in the entries), OUT (the
# file written), DATA (the folder of the test data files), TIMEOUT, MAX_CASES,
# COSTS, MAX_SECONDS.

# Milliseconds of a text of seconds ("2.458").
function(_erp_milliseconds text out)
  if(NOT text MATCHES "^([0-9]+)(\\.([0-9]*))?$")
    message(FATAL_ERROR "${COSTS}: \"${text}\" is not a number of seconds")
  endif()
  set(whole "${CMAKE_MATCH_1}")
  string(SUBSTRING "${CMAKE_MATCH_3}000" 0 3 thousandths)
  math(EXPR ms "${whole} * 1000 + 1${thousandths} - 1000")
  set(${out} ${ms} PARENT_SCOPE)
endfunction()

# What a case costs where the file names no cost for its suite (the medians
# of the suites of each engine measured on 8 cores).
set(default_ms_PostgreSQL 1500)
set(default_ms_SQLite 500)
set(default_ms_ 400)
if(COSTS AND EXISTS "${COSTS}")
  file(STRINGS "${COSTS}" cost_lines REGEX "^[^#]")
  foreach(line IN LISTS cost_lines)
    if(line MATCHES "^([^ ]+) +([^ ]+)$")
      string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_1}" var)
      _erp_milliseconds("${CMAKE_MATCH_2}" "case_ms_${var}")
    endif()
  endforeach()
endif()
if(NOT MAX_SECONDS)
  set(MAX_SECONDS 20)
endif()
math(EXPR max_ms "${MAX_SECONDS} * 1000")

set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${EXE}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE listing_errors
                RESULT_VARIABLE result TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${result}):\n${listing}${listing_errors}")
endif()

# Names hold letters, digits, '_', '/' and '.' only (no list separators).
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(keys "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.( *#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([A-Za-z0-9_/]+)" AND NOT suite STREQUAL "")
    set(case "${CMAKE_MATCH_1}")
    if(case MATCHES "^DISABLED_" OR suite MATCHES "^DISABLED_")
      continue()
    endif()
    set(engine "")
    if(case MATCHES "/(SQLite|PostgreSQL)(_[A-Za-z0-9_]+)?$")
      set(engine "${CMAKE_MATCH_1}")
    endif()
    # The suite without its instantiation prefix ("Engines/").
    string(REGEX REPLACE "^.*/" "" shown "${suite}")
    set(key "${shown}")
    if(engine)
      string(APPEND key "/${engine}")
    endif()
    string(MAKE_C_IDENTIFIER "${key}" var)
    if(NOT DEFINED "cases_${var}")
      list(APPEND keys "${key}")
      set("cases_${var}" "")
      set("engine_${var}" "${engine}")
    endif()
    list(APPEND "cases_${var}" "${suite}.${case}")
  endif()
endforeach()

set(script "# Written by cmake/ErpTestGroups.cmake from ${EXE} --gtest_list_tests\n")
set(env_text "QT_QPA_PLATFORM=offscreen;ERP_TEST_DATA=${DATA}")
foreach(key IN LISTS keys)
  string(MAKE_C_IDENTIFIER "${key}" var)
  set(cases ${cases_${var}})
  list(LENGTH cases count)
  # The folder, the engine and the two together: ctest's label summary then
  # shows what each program's cases on each engine cost in all.
  set(labels "${FOLDER}")
  if(engine_${var} STREQUAL "SQLite")
    list(APPEND labels sqlite ${FOLDER}.sqlite)
  elseif(engine_${var} STREQUAL "PostgreSQL")
    list(APPEND labels postgresql ${FOLDER}.postgresql)
  endif()
  list(JOIN labels ";" labels_text)
  string(MAKE_C_IDENTIFIER "${FOLDER}/${key}" cost_var)
  if(DEFINED case_ms_${cost_var})
    set(case_ms ${case_ms_${cost_var}})
  else()
    set(case_ms ${default_ms_${engine_${var}}})
  endif()
  # Pieces of nearly equal size.
  math(EXPR pieces "(${count} + ${MAX_CASES} - 1) / ${MAX_CASES}")
  math(EXPR by_time "(${count} * ${case_ms} + ${max_ms} - 1) / ${max_ms}")
  if(by_time GREATER pieces)
    set(pieces ${by_time})
  endif()
  if(pieces GREATER count)
    set(pieces ${count})
  endif()
  math(EXPR per "(${count} + ${pieces} - 1) / ${pieces}")
  set(first 0)
  set(piece 1)
  while(first LESS count)
    list(SUBLIST cases ${first} ${per} chunk)
    list(LENGTH chunk n)
    # Seconds, with three decimals.
    math(EXPR cost_ms "${n} * ${case_ms}")
    math(EXPR cost_s "${cost_ms} / 1000")
    math(EXPR cost_frac "${cost_ms} % 1000 + 1000")
    string(SUBSTRING "${cost_frac}" 1 3 cost_frac)
    set(cost "${cost_s}.${cost_frac}")
    list(JOIN chunk ":" filter)
    set(name "${FOLDER}/${key}")
    if(pieces GREATER 1)
      string(APPEND name "#${piece}")
    endif()
    string(APPEND script
           "add_test([==[${name}]==] [==[${EXE}]==] [==[--gtest_filter=${filter}]==])\n"
           "set_tests_properties([==[${name}]==] PROPERTIES LABELS \"${labels_text}\" "
           "ENVIRONMENT \"${env_text}\" TIMEOUT ${TIMEOUT} COST ${cost})\n")
    math(EXPR first "${first} + ${per}")
    math(EXPR piece "${piece} + 1")
  endwhile()
endforeach()
if(keys STREQUAL "")
  # A program without cases still runs, so that ctest shows it.
  string(APPEND script "add_test([==[${FOLDER}]==] [==[${EXE}]==])\n"
         "set_tests_properties([==[${FOLDER}]==] PROPERTIES LABELS \"${FOLDER}\" "
         "ENVIRONMENT \"${env_text}\" TIMEOUT ${TIMEOUT})\n")
endif()
file(WRITE "${OUT}.new" "${script}")
file(RENAME "${OUT}.new" "${OUT}")
