# ps_include_root(<target> <PUBLIC|INTERFACE> <name>=<folder>...)
#
# Gives <target> an include root of its own in the build tree, where each <name> is a link to
# its <folder>: "#include "<name>/File.h"" finds the folder's headers, and only the targets that
# link <target> see them, so an include of a library that is not linked fails to compile.
# Installed, the headers are real copies under include/ instead.
function(ps_include_root target scope)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  set(wanted)
  foreach(entry ${ARGN})
    string(FIND ${entry} "=" split)
    string(SUBSTRING ${entry} 0 ${split} name)
    math(EXPR split "${split} + 1")
    string(SUBSTRING ${entry} ${split} -1 folder)
    get_filename_component(parent ${root}/${name} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${folder} ${root}/${name} SYMBOLIC)
    list(APPEND wanted ${root}/${name})
  endforeach()
  # A folder a target no longer holds must not stay visible through an old link. Only the
  # links themselves are removed, never what they point to.
  file(GLOB_RECURSE present LIST_DIRECTORIES true ${root}/*)
  foreach(path ${present})
    if(IS_SYMLINK ${path} AND NOT path IN_LIST wanted)
      file(REMOVE ${path})
    endif()
  endforeach()
  target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${root}>
                                                $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
endfunction()
