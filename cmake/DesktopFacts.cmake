# What the installed desktop files and the registration the window writes at start-up share: the
# application id, and the MIME type, its glob and the icon as data/ holds them. The core embeds
# the MIME package and the icon as they are, so both ways register the same type.
set(QD_APP_ID ru.abonix.qd)
set(QD_MIME_PACKAGE_FILE ${PROJECT_SOURCE_DIR}/data/qd-directory.xml)
set(QD_ICON_FILE ${PROJECT_SOURCE_DIR}/data/qd.svg)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${QD_MIME_PACKAGE_FILE} ${QD_ICON_FILE})

file(READ ${QD_MIME_PACKAGE_FILE} QD_MIME_PACKAGE)
file(READ ${QD_ICON_FILE} QD_ICON_SVG)
if(NOT QD_MIME_PACKAGE MATCHES "<mime-type type=\"([^\"]+)\"")
    message(FATAL_ERROR "${QD_MIME_PACKAGE_FILE} names no MIME type")
endif()
set(QD_MIME_TYPE ${CMAKE_MATCH_1})
