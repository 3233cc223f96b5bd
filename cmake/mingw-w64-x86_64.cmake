# Cross-building the core and qdtool for 64-bit Windows with Debian's mingw-w64. The -posix
# compilers carry std::thread and std::mutex, which the win32 thread model lacks. The programs
# link their C and C++ run time statically, so that a bare .exe runs on Windows and under wine.
#
# QD_WINDOWS_PREFIX names the folder where the libraries that Debian does not ship for mingw
# (libdeflate, libcsv, GoogleTest) were installed; scripts/windows.sh builds them there.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QD_MINGW_HOST x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${QD_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QD_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${QD_MINGW_HOST}-windres)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Try-compile projects see the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QD_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH ${QD_WINDOWS_PREFIX} /usr/${QD_MINGW_HOST})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(QD_WINDOWS_PREFIX)
    set(ENV{PKG_CONFIG_LIBDIR} ${QD_WINDOWS_PREFIX}/lib/pkgconfig)
    set(ENV{PKG_CONFIG_PATH} "")
endif()

# Tests, and GoogleTest's discovery of them, run the programs under wine.
find_program(QD_WINE wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(QD_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QD_WINE})
endif()
