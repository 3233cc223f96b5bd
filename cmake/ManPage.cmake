# cmake -DSCDOC=... -DINPUT=page.1.scd -DOUTPUT=page.1.gz -DRELEASE_DATE=YYYY-MM-DD
#       -P ManPage.cmake: the manual page in roff, compressed as Debian keeps manual pages, dated
# the release rather than the build.
include(${CMAKE_CURRENT_LIST_DIR}/ReleaseDate.cmake)
qd_days_since_epoch(${RELEASE_DATE} days)
math(EXPR epoch "${days} * 86400")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch} ${SCDOC}
                INPUT_FILE ${INPUT} OUTPUT_FILE ${OUTPUT}.roff COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND gzip -9nf ${OUTPUT}.roff COMMAND_ERROR_IS_FATAL ANY)
file(RENAME ${OUTPUT}.roff.gz ${OUTPUT})
