/*
 * Carries arguments and output between the program and the system, with one implementation for
 * Windows and a plain one for elsewhere. On Windows, std::cout, std::cerr and direct callers all
 * end in writeStream, which decides at each call between the console, written as UTF-16, and a
 * file or pipe, written as bytes. A character cut in two by a call's end waits in a static buffer
 * for the next call. These buffers have no lock, so writes to one stream must not overlap. The std
 * streams take this path only after prepareStandardStreams.
 */
#include "qdtool/standard_streams.h"

#include <cerrno>
#include <iostream>
#include <streambuf>

#ifdef _WIN32
#ifndef NOMINMAX  // the mingw run time defines it already
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

namespace qd::tool {

#ifdef _WIN32
namespace {

std::string utf8Of(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // The length counts the terminating zero: "ab" gives 3, and the last byte is removed below. 0
    // is a failed conversion and 1 an empty text; both give an empty string.
    if (size <= 1) {
        return {};
    }
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.pop_back();  // the terminating zero
    return out;
}

// The console a standard stream writes to, or null when it goes to a file or a pipe.
HANDLE consoleOf(std::FILE* stream) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    // GetConsoleMode succeeds only on a console handle, which makes it the test for one.
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

// The length of the longest prefix that ends on a whole UTF-8 sequence: the rest waits for
// the bytes that complete it.
std::size_t wholeSequences(std::string_view bytes) {
    std::size_t end = bytes.size();
    // Three bytes back are enough, since a sequence has at most four. For "a" E2 82 the lead byte
    // is found at back = 2 and needs 3 bytes, so the end is 1 and two bytes wait. If the last
    // three are all continuation bytes, nothing is held back.
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) != 0x80) {
            const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
            end = length > back ? bytes.size() - back : bytes.size();
            break;
        }
    }
    return end;
}

bool writeConsole(HANDLE console, std::string& pending, std::string_view bytes) {
    pending.append(bytes);
    const std::size_t whole = wholeSequences(pending);
    // So far there is only the start of a character, or nothing at all; that is no failure.
    if (whole == 0) {
        return true;
    }
    const int bytesCount = static_cast<int>(whole);
    const int length = MultiByteToWideChar(CP_UTF8, 0, pending.data(), bytesCount, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, pending.data(), bytesCount, text.data(), length);
    // Removed before the write, so a failed write is not repeated by the next call.
    pending.erase(0, whole);
    DWORD written = 0;
    if (!WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
        // WriteConsoleW does not set errno, from which the callers take the reason.
        errno = EIO;
        return false;
    }
    return true;
}

// std::cout and std::cerr write through writeStream, as the records' output does.
class StreamBuffer final : public std::streambuf {
public:
    explicit StreamBuffer(std::FILE* stream) : m_stream(stream) {}

protected:
    // The buffer has no put area, so each single character comes here at once. The bytes of a
    // longer character are joined again in writeConsole.
    int_type overflow(int_type ch) override {
        if (traits_type::eq_int_type(ch, traits_type::eof())) {
            return traits_type::not_eof(ch);
        }
        const char byte = traits_type::to_char_type(ch);
        return writeStream(m_stream, std::string_view(&byte, 1)) ? ch : traits_type::eof();
    }
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        return writeStream(m_stream, std::string_view(bytes, static_cast<std::size_t>(count)))
                   ? count
                   : 0;
    }
    int sync() override { return std::fflush(m_stream) == 0 ? 0 : -1; }

private:
    std::FILE* m_stream;
};

}  // namespace

ProgramArguments::ProgramArguments(int, char**) {
    int count = 0;
    // Reads the command line anew as UTF-16, since main's argv need not hold every character. On
    // failure the list stays empty and count() is 0.
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 0; wide != nullptr && i < count; ++i) {
        m_texts.push_back(utf8Of(wide[i]));
    }
    LocalFree(wide);
    // Pointers are taken once all texts are in place: a growing vector moves its strings, and the
    // characters of a short one move with it.
    for (std::string& text : m_texts) {
        m_pointers.push_back(text.data());
    }
    m_pointers.push_back(nullptr);
}

void prepareStandardStreams() {
    for (std::FILE* stream : {stdin, stdout, stderr}) {
        _setmode(_fileno(stream), _O_BINARY);
    }
    // Static, because std::cout and std::cerr keep only a pointer to their buffer.
    static StreamBuffer out(stdout);
    static StreamBuffer error(stderr);
    std::cout.rdbuf(&out);
    std::cerr.rdbuf(&error);
}

bool writeStream(std::FILE* stream, std::string_view bytes) {
    static std::string pendingOut;
    static std::string pendingError;
    if (const HANDLE console = consoleOf(stream)) {
        // Text still in the C buffer goes out first, as the console write bypasses that buffer.
        std::fflush(stream);
        return writeConsole(console, stream == stderr ? pendingError : pendingOut, bytes);
    }
    return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
}
#else
// Copies argv with its closing null pointer, which count() subtracts.
ProgramArguments::ProgramArguments(int argc, char** argv) : m_pointers(argv, argv + argc + 1) {}

void prepareStandardStreams() {}

bool writeStream(std::FILE* stream, std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
}
#endif

}  // namespace qd::tool
