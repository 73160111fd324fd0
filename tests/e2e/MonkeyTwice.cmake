# Plays one monkey twice, each time on a fresh data directory seeded with the same saved
# progress: both runs must exit 0, play every action (a quit along the way relaunches the game),
# reach the party game GAME (the screen of the party the seeded look passes the check of) and end
# alike, in the state they print and in the summary, whose digest covers every action and the
# screen after it. Under the sanitizers a crash or a report fails the run it happens in.
#     cmake -DRUNNER=... -DCONTENT=... -DDIR=... -DACTIONS=N -DSEED=S -DSTORE_TOOL=... \
#           -DSTORE="KEY=VALUE;..." -DGAME=SCREEN -P MonkeyTwice.cmake
foreach(run 1 2)
  file(REMOVE_RECURSE ${DIR}/run${run})
  execute_process(COMMAND ${STORE_TOOL} ${DIR}/run${run} ${STORE} RESULT_VARIABLE stored)
  if(NOT stored EQUAL 0)
    message(FATAL_ERROR "cannot seed the store with ${STORE}: ${stored}")
  endif()
  execute_process(COMMAND ${RUNNER} --headless --content ${CONTENT} --data ${DIR}/run${run} --lang en --country US
                          --monkey ${ACTIONS} --seed ${SEED}
                  OUTPUT_VARIABLE state${run} ERROR_VARIABLE summary${run} RESULT_VARIABLE code${run})
  if(NOT code${run} EQUAL 0)
    message(FATAL_ERROR "monkey run ${run} ended with ${code${run}}:\n${summary${run}}")
  endif()
endforeach()
if(NOT summary1 MATCHES "seed ${SEED}, ${ACTIONS} actions")
  message(FATAL_ERROR "the monkey stopped before its ${ACTIONS} actions:\n${summary1}")
endif()
string(REGEX MATCH "screens ([0-9 ]+)," screens "${summary1}")
string(REPLACE " " ";" screens "${CMAKE_MATCH_1}")
list(FIND screens ${GAME} reached)
if(reached LESS 0)
  message(FATAL_ERROR "the monkey never reached the party game (screen ${GAME}); it reached screens "
                      "${CMAKE_MATCH_1}:\n${summary1}")
endif()
# The grown-ups' gate stands before every way out; no chance tap gets through it.
if(NOT summary1 MATCHES ", 0 ways out of the game,")
  message(FATAL_ERROR "the monkey went out of the game:\n${summary1}")
endif()
if(NOT state1 STREQUAL state2 OR NOT summary1 STREQUAL summary2)
  message(FATAL_ERROR "one seed, two ends:\n${summary1}${state1}\n${summary2}${state2}")
endif()
message(STATUS "${summary1}")
