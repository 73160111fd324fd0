# What the browser build changes for every target: the libraries come from the web prefix, the
# code is built for size (a phone downloads it before the first frame), and the engine's errors
# are exceptions, which emscripten compiles only when asked: as WebAssembly's own, smaller and
# faster than emulated ones.
include(${CMAKE_CURRENT_LIST_DIR}/WebDependencies.cmake)
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-Oz -DNDEBUG")
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# Natively the header-only RapidJSON is found on the system's include path; here the prefix
# takes that place.
include_directories(SYSTEM ${PS_WEB_PREFIX}/include)
