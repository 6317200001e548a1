# Fails when EXECUTABLE holds a test function missing from FONCTIONS, the
# list its CTest entries run one by one: a function added to the test and not
# to that list would otherwise never run.
cmake_minimum_required(VERSION 3.16)
execute_process(COMMAND ${EXECUTABLE} -functions
  OUTPUT_VARIABLE sortie RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} -functions a échoué (${code}) :\n${sortie}")
endif()
string(REPLACE "()" "" sortie "${sortie}")
string(REGEX REPLACE "[\r\n]+" ";" presentes "${sortie}")
set(oubliees)
foreach(fonction ${presentes})
  string(STRIP "${fonction}" fonction)
  if(fonction AND NOT fonction IN_LIST FONCTIONS)
    list(APPEND oubliees ${fonction})
  endif()
endforeach()
if(oubliees)
  message(FATAL_ERROR "Fonctions de test lancées par aucune entrée : ${oubliees}")
endif()
