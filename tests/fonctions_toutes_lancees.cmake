# Fails when EXECUTABLE holds a test function missing from FONCTIONS, the
# list its CTest entries run one by one: a function added to the test and not
# to that list would otherwise never run.
cmake_minimum_required(VERSION 3.16)
# Qt Test ends the process at once after "-functions", before the test
# object's temporary folders are removed: they are made in a folder of this
# run's own, removed here.
set(temporaire "${EXECUTABLE}.fonctions.tmp")
file(REMOVE_RECURSE "${temporaire}")
file(MAKE_DIRECTORY "${temporaire}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env "TMPDIR=${temporaire}" ${EXECUTABLE} -functions
  OUTPUT_VARIABLE sortie RESULT_VARIABLE code)
file(REMOVE_RECURSE "${temporaire}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} -functions a échoué (${code}) :\n${sortie}")
endif()
# Only the lines "name()": the executable may print other lines as it starts.
string(REGEX REPLACE "[\r\n]+" ";" lignes "${sortie}")
set(oubliees)
foreach(ligne ${lignes})
  string(STRIP "${ligne}" ligne)
  if(NOT ligne MATCHES "^[A-Za-z_][A-Za-z0-9_]*\\(\\)$")
    continue()
  endif()
  string(REPLACE "()" "" fonction "${ligne}")
  if(NOT fonction IN_LIST FONCTIONS)
    list(APPEND oubliees ${fonction})
  endif()
endforeach()
if(oubliees)
  message(FATAL_ERROR "Fonctions de test lancées par aucune entrée : ${oubliees}")
endif()
