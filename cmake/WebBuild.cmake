# What the browser build changes for every target: the libraries come from the web prefix, and
# the engine's errors are exceptions, which emscripten compiles only when asked.
include(${CMAKE_CURRENT_LIST_DIR}/WebDependencies.cmake)
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Natively the header-only RapidJSON is found on the system's include path; here the prefix
# takes that place.
include_directories(SYSTEM ${PS_WEB_PREFIX}/include)
