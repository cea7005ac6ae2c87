# Helpers for tests, fuzzers and benchmarks. Labels pick what each build runs:
#   core      - no window, runs in the plain and the ASan/UBSan build
#   gui       - drives real windows on Qt's offscreen platform
#   threading - also runs under ThreadSanitizer
#   fuzz      - a short libFuzzer run (fuzz build only)

# kvadron_add_test(NAME name SOURCES ... LIBS ... LABELS core [threading] | gui)
function(kvadron_add_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT KVADRON_TESTS OR KVADRON_FUZZ)
        return()
    endif()
    if("gui" IN_LIST T_LABELS AND NOT KVADRON_GUI)
        return()
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    if("threading" IN_LIST T_LABELS)
        add_dependencies(kvadron_threading_tests ${T_NAME})
    endif()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_brief=1)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}"
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy;KVADRON_SOURCE_DIR=${PROJECT_SOURCE_DIR};KVADRON_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()

# kvadron_add_window_test(NAME name SOURCES ... LIBS ...): a test of real windows, built only
# with KVADRON_GUI; it runs under our own main (tests/support/QtTestMain.cpp), which makes the
# application object the windows need.
function(kvadron_add_window_test)
    cmake_parse_arguments(W "" "NAME" "SOURCES;LIBS" ${ARGN})
    if(NOT KVADRON_GUI)
        return()
    endif()
    find_package(Qt6 REQUIRED COMPONENTS Test)
    kvadron_add_test(NAME ${W_NAME}
        SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp ${W_SOURCES}
        LIBS ${W_LIBS} Qt6::Test
        LABELS gui)
endfunction()

# kvadron_add_fuzzer(NAME name SOURCES ... LIBS ... [CORPUS dir...]): the seed folders are read,
# never written; scripts/fuzz finds the fuzzers and their seeds through these ctest entries.
function(kvadron_add_fuzzer)
    cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS;CORPUS" ${ARGN})
    if(NOT KVADRON_FUZZ)
        return()
    endif()
    add_executable(${F_NAME} ${F_SOURCES})
    target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    set(_work ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}.corpus)
    file(MAKE_DIRECTORY ${_work})
    set(_seeds)
    if(F_CORPUS)
        set(_seeds ${F_CORPUS})
    endif()
    add_test(NAME ${F_NAME}
             COMMAND ${F_NAME} -max_total_time=${KVADRON_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
                     -print_final_stats=1 ${_work} ${_seeds})
    set_tests_properties(${F_NAME} PROPERTIES LABELS fuzz WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# kvadron_add_bench(NAME name SOURCES ... LIBS ...)
function(kvadron_add_bench)
    cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
    find_package(benchmark REQUIRED)
    add_executable(${B_NAME} ${B_SOURCES})
    target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

if(KVADRON_TESTS AND NOT KVADRON_FUZZ)
    find_package(GTest REQUIRED)
    # The ThreadSanitizer build builds only what its tests need.
    add_custom_target(kvadron_threading_tests)
endif()
