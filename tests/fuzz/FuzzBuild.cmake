# The settings of the fuzz build, read with `cmake -C tests/fuzz/FuzzBuild.cmake`: clang, every
# library instrumented for libFuzzer's coverage and checked by AddressSanitizer and
# UndefinedBehaviorSanitizer, and nothing built but the fuzz targets and what they link.
set(CMAKE_C_COMPILER clang CACHE STRING "")
set(CMAKE_CXX_COMPILER clang++ CACHE STRING "")
set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "")
# Optimised for speed of execution, with the engine's own assertions kept.
set(PS_FUZZ_FLAGS "-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow -fno-sanitize-recover=all")
set(CMAKE_C_FLAGS_RELWITHDEBINFO "${PS_FUZZ_FLAGS}" CACHE STRING "")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "${PS_FUZZ_FLAGS}" CACHE STRING "")
set(CMAKE_EXE_LINKER_FLAGS "-fsanitize=address,undefined" CACHE STRING "")
set(PS_FUZZ ON CACHE BOOL "")
set(PS_TESTS OFF CACHE BOOL "")
set(PS_BENCH OFF CACHE BOOL "")
# The runner's parsers are compiled into their target; neither the runner nor the pack is needed.
set(PS_DESKTOP OFF CACHE BOOL "")
set(PS_CONTENT OFF CACHE BOOL "")
set(PS_EXAMPLES OFF CACHE BOOL "")
