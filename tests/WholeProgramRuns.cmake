# Every test program also runs whole, in one process and in shuffled order, beside ctest's run
# of each test in a process of its own: a test that leans on what another left behind (a game
# singleton, the director, a cache) fails here. Programs are found among the build's targets:
# executables that link GoogleTest or are named *_tests, in any folder of the project.
#
# PS_SHUFFLE_SEED picks the order (0: a new order at every run; GoogleTest prints the seed it
# drew, and --gtest_random_seed=SEED replays it).
set(PS_SHUFFLE_SEED 1 CACHE STRING "Seed of the shuffled whole-program test runs (0: a new order each run)")
# Programs that load Mesa run without LeakSanitizer's exit scan, as their single tests do.
set(PS_GPU_TEST_PROGRAMS render_tests desktop_drawing_tests CACHE STRING "Test programs that draw")

function(ps_collect_test_programs dir out)
  set(found)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    if(target MATCHES "_tests$" OR links MATCHES "GTest::")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    ps_collect_test_programs(${subdir} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(ps_add_whole_program_runs)
  ps_collect_test_programs(${PROJECT_SOURCE_DIR} programs)
  foreach(program ${programs})
    add_test(NAME ${program}.whole_shuffled COMMAND ${program} --gtest_shuffle --gtest_random_seed=${PS_SHUFFLE_SEED})
    set(leaks 1)
    if(program IN_LIST PS_GPU_TEST_PROGRAMS)
      set(leaks 0)
    endif()
    set_tests_properties(${program}.whole_shuffled PROPERTIES TIMEOUT 600
                         ENVIRONMENT "ASAN_OPTIONS=detect_leaks=${leaks}:abort_on_error=1")
  endforeach()
endfunction()

ps_add_whole_program_runs()
