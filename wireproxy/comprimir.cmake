# Compresses ENTRADA into SAIDA with gzip -9, without the name and time stamp
# (-n), so the asset's bytes depend on the program's alone.
execute_process(COMMAND ${GZIP} -9 -n -c ${ENTRADA} OUTPUT_FILE ${SAIDA}.tmp RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  file(REMOVE ${SAIDA}.tmp)
  message(FATAL_ERROR "gzip ${ENTRADA}: ${r}")
endif()
file(RENAME ${SAIDA}.tmp ${SAIDA})
