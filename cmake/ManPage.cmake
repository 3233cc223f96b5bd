# cmake -DSCDOC=... -DINPUT=page.1.scd -DOUTPUT=page.1.gz -P ManPage.cmake: the manual page in
# roff, compressed as Debian keeps manual pages.
execute_process(COMMAND ${SCDOC} INPUT_FILE ${INPUT} OUTPUT_FILE ${OUTPUT}.roff
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND gzip -9nf ${OUTPUT}.roff COMMAND_ERROR_IS_FATAL ANY)
file(RENAME ${OUTPUT}.roff.gz ${OUTPUT})
