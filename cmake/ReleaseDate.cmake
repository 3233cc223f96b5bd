# The release date QD_RELEASE_DATE (YYYY-MM-DD) in the forms the dated files need; included by
# the build and by ManPage.cmake in script mode.

# qd_days_since_epoch(DATE OUT): the days from 1970-01-01 to the Gregorian DATE.
function(qd_days_since_epoch date out)
    if(NOT date MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
        message(FATAL_ERROR "a release date is YYYY-MM-DD, not '${date}'")
    endif()
    set(year ${CMAKE_MATCH_1})
    set(month ${CMAKE_MATCH_2})
    set(day ${CMAKE_MATCH_3})
    string(REGEX REPLACE "^0" "" month "${month}")
    string(REGEX REPLACE "^0" "" day "${day}")
    # Years from March, so that a leap day ends its year.
    if(month LESS_EQUAL 2)
        math(EXPR year "${year} - 1")
    endif()
    math(EXPR era "${year} / 400")
    math(EXPR year_of_era "${year} - ${era} * 400")
    math(EXPR day_of_year "(153 * ((${month} + 9) % 12) + 2) / 5 + ${day} - 1")
    math(EXPR day_of_era
         "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
    math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
    set(${out} ${days} PARENT_SCOPE)
endfunction()

# qd_rfc2822_date(DATE OUT): "Tue, 15 Dec 2026 00:00:00 +0000", as a Debian changelog dates.
function(qd_rfc2822_date date out)
    qd_days_since_epoch(${date} days)
    math(EXPR weekday "(${days} + 4) % 7")  # 1970-01-01 was a Thursday
    set(weekdays Sun Mon Tue Wed Thu Fri Sat)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(GET weekdays ${weekday} weekday_name)
    string(SUBSTRING ${date} 5 2 month)
    string(REGEX REPLACE "^0" "" month "${month}")
    math(EXPR month_index "${month} - 1")
    list(GET months ${month_index} month_name)
    string(SUBSTRING ${date} 0 4 year)
    string(SUBSTRING ${date} 8 2 day)
    set(${out} "${weekday_name}, ${day} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()
