# One interface target that every target links: language level, warnings, sanitizers.
add_library(qd_common INTERFACE)
target_compile_features(qd_common INTERFACE cxx_std_20)
if(MSVC)
    target_compile_options(qd_common INTERFACE /W4 /utf-8)
else()
    target_compile_options(qd_common INTERFACE -Wall -Wextra -Wpedantic)
endif()

# The hardening Debian builds its packages with: fortified libc calls where the optimiser sees
# the sizes, a stack protector, read-only relocations bound at start and position-independent
# programs. The sanitizers and the fuzzer bring their own checks instead. The linker options are
# ELF's, so a Windows build goes without.
if(NOT WIN32 AND NOT QD_SANITIZE AND NOT QD_FUZZ)
    include(CheckPIESupported)
    check_pie_supported()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    target_compile_options(qd_common INTERFACE -fstack-protector-strong
        $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
    target_link_options(qd_common INTERFACE -Wl,-z,relro,-z,now)
endif()

if(QD_SANITIZE)
    set(QD_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer
                           -fno-sanitize-recover=undefined)
    target_compile_options(qd_common INTERFACE ${QD_SANITIZER_FLAGS})
    target_link_options(qd_common INTERFACE ${QD_SANITIZER_FLAGS})
endif()

if(QD_TSAN)
    # Qt is not built for the thread sanitizer: use it with QD_BUILD_GUI=OFF.
    target_compile_options(qd_common INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(qd_common INTERFACE -fsanitize=thread)
endif()

if(QD_FUZZ)
    target_compile_options(qd_common INTERFACE -fsanitize=fuzzer-no-link,address,undefined -g)
    target_link_options(qd_common INTERFACE -fsanitize=address,undefined)
endif()
