# Plays a runner with neither --content nor --data, from a folder of its own: it must find its
# pack beside itself (installed, or in the build tree that made it), and keep saved progress in
# the data folder it has always used, "partysalon" in $XDG_DATA_HOME.
#   cmake -DRUNNER=<program> -DSCRIPT=<script> -DWORK=<folder, emptied first> -P PlayOnItsOwn.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/data-home
                        ${RUNNER} --headless --strict --script ${SCRIPT}
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${RUNNER} exited with ${result}")
endif()
if(NOT EXISTS ${WORK}/data-home/partysalon/UserDefault.sqlite)
  message(FATAL_ERROR "${RUNNER} kept no progress in ${WORK}/data-home/partysalon/")
endif()
