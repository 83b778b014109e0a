# Runs every program in PROGRAMS and fails on a non-zero exit.
foreach(program ${PROGRAMS})
  execute_process(COMMAND ${program} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${program} exited with ${rc}: ${out}")
  endif()
endforeach()
