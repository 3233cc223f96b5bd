# cmake -DSCDOC=... -DINPUT=page.1.scd -DOUTPUT=page.1.gz -DRELEASE_DATE=YYYY-MM-DD
#       -P ManPage.cmake: the manual page in roff, compressed as Debian keeps manual pages, dated
# the release rather than the build.
if(NOT RELEASE_DATE MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    message(FATAL_ERROR "RELEASE_DATE must be YYYY-MM-DD, not '${RELEASE_DATE}'")
endif()
# Days since 1970-01-01 of the date (the civil-from-days algorithm run backwards).
set(year ${CMAKE_MATCH_1})
set(month ${CMAKE_MATCH_2})
set(day ${CMAKE_MATCH_3})
string(REGEX REPLACE "^0" "" month "${month}")
string(REGEX REPLACE "^0" "" day "${day}")
if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
endif()
math(EXPR era "${year} / 400")
math(EXPR year_of_era "${year} - ${era} * 400")
math(EXPR day_of_year "(153 * ((${month} + 9) % 12) + 2) / 5 + ${day} - 1")
math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
math(EXPR epoch "(${era} * 146097 + ${day_of_era} - 719468) * 86400")

execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch} ${SCDOC}
                INPUT_FILE ${INPUT} OUTPUT_FILE ${OUTPUT}.roff COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND gzip -9nf ${OUTPUT}.roff COMMAND_ERROR_IS_FATAL ANY)
file(RENAME ${OUTPUT}.roff.gz ${OUTPUT})
