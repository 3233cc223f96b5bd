# `cpack` builds the Debian package from the installation; scripts/package.sh runs it. The
# dependencies come from the shared libraries the programs link, through dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qd)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "qd maintainers <qd@abonix.ru>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Russian-language telephone directory for the desktop")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "qd searches and edits a town's telephone directory (.qd files): residential "
       "subscribers and organisations, found with one search line or field by field and "
       "edited in place. qdtool inspects, searches, exports, imports and creates directory "
       "files from the command line.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
