# The libraries the engine is built on, as imported targets (PkgConfig::PNG and the like). The
# build reads this file, and so does an installed PartySalonConfig.cmake, so that a program
# using the package links the same libraries. Names it cannot find go into
# PS_MISSING_DEPENDENCIES, for the caller to report.
set(PS_MISSING_DEPENDENCIES)
find_package(Threads QUIET)
if(NOT Threads_FOUND)
  list(APPEND PS_MISSING_DEPENDENCIES threads)
endif()
find_package(PkgConfig QUIET)
if(NOT PkgConfig_FOUND)
  list(APPEND PS_MISSING_DEPENDENCIES pkg-config)
  return()
endif()
foreach(dependency PNG=libpng SQLITE=sqlite3 CURL=libcurl PUGIXML=pugixml RAPIDJSON=RapidJSON SDL2=sdl2
                   SDL2_MIXER=SDL2_mixer SDL2_TTF=SDL2_ttf FRIBIDI=fribidi ZLIB=zlib)
  string(REPLACE "=" ";" dependency ${dependency})
  list(GET dependency 0 prefix)
  list(GET dependency 1 module)
  if(NOT TARGET PkgConfig::${prefix})
    pkg_check_modules(${prefix} QUIET IMPORTED_TARGET ${module})
    if(NOT ${prefix}_FOUND)
      list(APPEND PS_MISSING_DEPENDENCIES ${module})
    endif()
  endif()
endforeach()
