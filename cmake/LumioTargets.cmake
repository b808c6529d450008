# Helpers shared by every folder: how a library of computing code, a test program,
# a fuzz target and a benchmark are added in each of the two build trees.
#
# Cross tree (LUMIO_WIN32): everything is built once, for the player.
# Native tree: computing code is built in three variants,
#   <name>        AddressSanitizer + UBSan, for unit tests
#   <name>_fuzz   the same plus libFuzzer's coverage, for fuzz targets
#   <name>_bench  -O2 without sanitizers, for benchmarks

set(LUMIO_WARNINGS -Wall -Wextra -Wshadow)
# A warning stops the build of our own targets, so a new one is seen the day it appears.
# Third-party code (GoogleTest) keeps its own flags.
option(LUMIO_WARNINGS_AS_ERRORS "Fail the build of the project's own targets on any warning" ON)
set(LUMIO_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
set(LUMIO_TEST_TIMEOUT 300)

# What the tests read lives in the repository: tests/data (the PngSuite, with its licence).
set(LUMIO_TEST_DATA_DIR ${PROJECT_SOURCE_DIR}/tests/data)
# and the larger pictures the build makes from tests/data/make-pictures.sh (lumio_test_pictures).
set(LUMIO_TEST_PICTURES_DIR ${CMAKE_BINARY_DIR}/tests/data/pictures)
# Where a test program finds all of that.
set(LUMIO_TEST_ENVIRONMENT
    "LUMIO_SOURCE_DIR=${PROJECT_SOURCE_DIR};LUMIO_TEST_DATA_DIR=${LUMIO_TEST_DATA_DIR};LUMIO_TEST_PICTURES_DIR=${LUMIO_TEST_PICTURES_DIR}")
# The large picture corpus feeds the benchmarks only, never a test.
set(LUMIO_BENCH_CORPUS "${PROJECT_SOURCE_DIR}/../shared/bench-corpus" CACHE PATH
    "Folder of the benchmark picture corpus (photo/ and generated/ PNG files)")

if(LUMIO_WIN32)
  # Static runtime: the player must run with nothing but Windows system DLLs beside it.
  add_link_options(-static -static-libgcc -static-libstdc++)
  add_compile_definitions(WINVER=0x0501 _WIN32_WINNT=0x0501 STRICT)
  # One section per function and object, so that the player's link can drop unused ones.
  add_compile_options(-ffunction-sections -fdata-sections)
endif()

# lumio_host_headers(dir HEADERS header...) — header-only Debian libraries for both trees.
# Each header (such as CLI/CLI.hpp) is found with find_path in the host's include folders,
# wherever the release puts them, and its first folder (CLI) is linked into `dir`, which the
# caller adds as a SYSTEM include folder. The packages' own CMake files are not used: their
# targets hand out the whole host /usr/include, which the cross compiler must never get (its
# C library is not the host's), and Debian ships no such file for stb and libfccp.
function(lumio_host_headers dir)
  cmake_parse_arguments(ARG "" "" "HEADERS" ${ARGN})
  file(MAKE_DIRECTORY ${dir})
  foreach(_header IN LISTS ARG_HEADERS)
    string(MAKE_C_IDENTIFIER "LUMIO_HEADER_${_header}" _var)
    find_path(${_var} ${_header} NO_CMAKE_FIND_ROOT_PATH)
    if(NOT ${_var})
      message(FATAL_ERROR "${_header} is missing: run scripts/setup")
    endif()
    string(REGEX REPLACE "/.*" "" _folder ${_header})
    file(CREATE_LINK ${${_var}}/${_folder} ${dir}/${_folder} SYMBOLIC)
  endforeach()
endfunction()

# lumio_core_library(name SOURCES ... [DEPS ...])
function(lumio_core_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(LUMIO_WIN32)
    set(_variants "${name}")
  else()
    set(_variants "${name}" "${name}_fuzz" "${name}_bench")
  endif()
  foreach(_t IN LISTS _variants)
    add_library(${_t} STATIC ${ARG_SOURCES})
    target_include_directories(${_t} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${_t} PRIVATE ${LUMIO_WARNINGS})
    set(_suffix "")
    if(_t MATCHES "_fuzz$")
      set(_suffix "_fuzz")
      target_compile_options(${_t} PUBLIC ${LUMIO_SANITIZE} -g -O1 -fsanitize=fuzzer-no-link)
      target_link_options(${_t} PUBLIC ${LUMIO_SANITIZE})
    elseif(_t MATCHES "_bench$")
      set(_suffix "_bench")
      target_compile_options(${_t} PRIVATE -O2)
    elseif(NOT LUMIO_WIN32)
      target_compile_options(${_t} PUBLIC ${LUMIO_SANITIZE} -g -O1)
      target_link_options(${_t} PUBLIC ${LUMIO_SANITIZE})
    endif()
    foreach(_d IN LISTS ARG_DEPS)
      target_link_libraries(${_t} PUBLIC ${_d}${_suffix})
    endforeach()
  endforeach()
endfunction()

# lumio_tree_source(var stem) — the one source of a piece that each tree does its own way:
# stem_win32.cpp in the cross build, stem_native.cpp natively.
function(lumio_tree_source var stem)
  if(LUMIO_WIN32)
    set(${var} ${stem}_win32.cpp PARENT_SCOPE)
  else()
    set(${var} ${stem}_native.cpp PARENT_SCOPE)
  endif()
endfunction()

# lumio_win32_library(name SOURCES ... [DEPS ...]) — the Win32 shell around computing code.
function(lumio_win32_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${LUMIO_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# lumio_test(name SOURCES ... [DEPS ...] [LABELS ...] [RESOURCE_LOCK ...] [ARGS ...])
# One ctest entry per program: under Wine every entry is a process start. ARGS: the program's
# arguments in that entry.
function(lumio_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS;RESOURCE_LOCK;ARGS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${LUMIO_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} lumio_gtest_main)
  if(NOT LUMIO_WIN32)
    target_compile_options(${name} PRIVATE ${LUMIO_SANITIZE} -g)
    target_link_options(${name} PRIVATE ${LUMIO_SANITIZE})
  endif()
  add_test(NAME ${name} COMMAND ${name} ${ARG_ARGS} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${LUMIO_TEST_TIMEOUT}
    ENVIRONMENT "${LUMIO_TEST_ENVIRONMENT}")
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
  if(ARG_RESOURCE_LOCK)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
  endif()
  lumio_fail_on_wine_crash(${name})
endfunction()

# lumio_fail_on_wine_crash(test...) — for every ctest entry that runs a program under Wine,
# lumio_test's and those added by hand. Wine 8 ends a program that overflowed its stack with
# exit status 0 (its debugger is started and the process goes quietly): its own report is
# what tells the crash.
function(lumio_fail_on_wine_crash)
  if(LUMIO_WIN32)
    set_tests_properties(${ARGN} PROPERTIES FAIL_REGULAR_EXPRESSION "wine: Unhandled")
  endif()
endfunction()

# lumio_fuzzer(name SOURCES ... DEPS ... [SEEDS dir...] [SECONDS n]) — native tree only.
# The test runs the target for a bounded time on a copy of its seeds and fails on any finding.
# Beside the hand-made seeds, each target has two folders of its own next to its sources:
#   corpus/<name>/    the corpus kept (minimised) by scripts/fuzz-campaign, the next run's start
#   crashers/<name>/  inputs that once failed; they are run again every time
# Every target is listed in <build>/fuzz-targets.tsv for the campaign script.
function(lumio_fuzzer name)
  cmake_parse_arguments(ARG "" "SECONDS;MAX_LEN" "SOURCES;DEPS;SEEDS" ${ARGN})
  if(LUMIO_WIN32)
    return()
  endif()
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 20)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${LUMIO_WARNINGS} ${LUMIO_SANITIZE} -g -O1 -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE ${LUMIO_SANITIZE} -fsanitize=fuzzer)
  foreach(_d IN LISTS ARG_DEPS)
    target_link_libraries(${name} PRIVATE ${_d}_fuzz)
  endforeach()
  set(_corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  set(_kept ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  set(_crashers ${CMAKE_CURRENT_SOURCE_DIR}/crashers/${name})
  set(_seeds ${_crashers} ${_kept} ${ARG_SEEDS})
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1 LUMIO_FUZZ_MAX_LEN=${ARG_MAX_LEN}
            ${PROJECT_SOURCE_DIR}/scripts/run-fuzzer $<TARGET_FILE:${name}> ${_corpus} ${ARG_SECONDS} ${_seeds})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 LABELS fuzz)
  list(JOIN ARG_SEEDS "\t" _seed_columns)
  set_property(GLOBAL APPEND_STRING PROPERTY LUMIO_FUZZ_MANIFEST
    "${name}\t$<TARGET_FILE:${name}>\t${_kept}\t${_crashers}\t${_seed_columns}\n")
endfunction()

# Written once every folder has added its targets: name, program, kept corpus, crashers, seeds.
function(lumio_write_fuzz_manifest)
  get_property(_manifest GLOBAL PROPERTY LUMIO_FUZZ_MANIFEST)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets.tsv CONTENT "${_manifest}")
endfunction()
if(NOT LUMIO_WIN32)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL lumio_write_fuzz_manifest)
endif()

# lumio_benchmark(name SOURCES ... DEPS ...) — built with -O2, not run by ctest.
function(lumio_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -O2)
  target_compile_definitions(${name} PRIVATE "LUMIO_BENCH_CORPUS_DIR=\"${LUMIO_BENCH_CORPUS}\"")
  foreach(_d IN LISTS ARG_DEPS)
    if(LUMIO_WIN32)
      target_link_libraries(${name} PRIVATE ${_d})
    else()
      target_link_libraries(${name} PRIVATE ${_d}_bench)
    endif()
  endforeach()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()

# Every C and C++ target defined in the project's own folders gets the warnings, as errors
# when LUMIO_WARNINGS_AS_ERRORS is on: swept once all folders are read, so a target added
# without one of the helpers above is not forgotten.
function(lumio_collect_targets dir out)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subdirs)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${_sub}" NORMALIZE _ours)
    if(_ours)
      lumio_collect_targets(${_sub} _more)
      list(APPEND _targets ${_more})
    endif()
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()

function(lumio_apply_warnings)
  lumio_collect_targets(${PROJECT_SOURCE_DIR} _targets)
  set(_flags ${LUMIO_WARNINGS})
  if(LUMIO_WARNINGS_AS_ERRORS)
    list(APPEND _flags -Werror)
  endif()
  foreach(_t IN LISTS _targets)
    get_target_property(_type ${_t} TYPE)
    if(_type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      target_compile_options(${_t} PRIVATE "$<$<COMPILE_LANGUAGE:C,CXX>:${_flags}>")
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL lumio_apply_warnings)
