# The browser build's libraries: the same imported targets as PartySalonDependencies.cmake
# (PkgConfig::PNG and the like), made from the static prefix that tools/webdeps.sh builds with
# emscripten. The archives are named by path: emcc takes -lSDL2_mixer and its kin for a request
# to download its own port of the library.
set(PS_MISSING_DEPENDENCIES)
if(NOT PS_WEB_PREFIX OR NOT EXISTS ${PS_WEB_PREFIX}/.complete)
  list(APPEND PS_MISSING_DEPENDENCIES "the web libraries (PS_WEB_PREFIX, made by tools/webdeps.sh)")
  return()
endif()
add_library(Threads::Threads INTERFACE IMPORTED)

function(ps_web_library name)
  cmake_parse_arguments(ARG "" "" "ARCHIVES;INCLUDES;DEPS" ${ARGN})
  add_library(PkgConfig::${name} INTERFACE IMPORTED)
  set(archives)
  foreach(archive ${ARG_ARCHIVES})
    list(APPEND archives ${PS_WEB_PREFIX}/lib/${archive})
  endforeach()
  set(includes ${PS_WEB_PREFIX}/include)
  foreach(include ${ARG_INCLUDES})
    list(PREPEND includes ${PS_WEB_PREFIX}/include/${include})
  endforeach()
  set_target_properties(PkgConfig::${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
                                                      INTERFACE_LINK_LIBRARIES "${archives};${ARG_DEPS}")
endfunction()

ps_web_library(ZLIB ARCHIVES libz.a)
ps_web_library(PNG ARCHIVES libpng16.a INCLUDES libpng16 DEPS PkgConfig::ZLIB)
ps_web_library(SQLITE ARCHIVES libsqlite3.a)
ps_web_library(PUGIXML ARCHIVES libpugixml.a)
ps_web_library(RAPIDJSON)
ps_web_library(FRIBIDI ARCHIVES libfribidi.a INCLUDES fribidi)
# Emscripten's own include folder holds the headers of SDL 1; ours come first.
ps_web_library(SDL2 ARCHIVES libSDL2.a INCLUDES SDL2)
ps_web_library(SDL2_MIXER ARCHIVES libSDL2_mixer.a INCLUDES SDL2 DEPS PkgConfig::SDL2)
ps_web_library(SDL2_TTF ARCHIVES libSDL2_ttf.a libharfbuzz.a libfreetype.a INCLUDES SDL2 freetype2
               DEPS PkgConfig::SDL2 PkgConfig::ZLIB)
