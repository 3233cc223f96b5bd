# `cpack` builds the Debian package from the installation; scripts/package.sh runs it. The
# dependencies come from the shared libraries the programs link, through dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qd)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QD_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Russian-language telephone directory for the desktop")
# Lines of less than 80 characters, as Debian's tools show descriptions.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "qd searches and edits a town's telephone directory (.qd files): residential\n"
       "subscribers and organisations, found with one search line or field by field\n"
       "and edited in place. qdtool inspects, searches, exports, imports and creates\n"
       "directory files from the command line.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The completion of qdtool is only read by bash-completion.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bash-completion)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
