#pragma once

// The program's edges on Windows, where the system speaks UTF-16 and the C run time translates
// line ends: arguments and console text as UTF-8, the standard streams as bytes. On Linux the
// arguments and streams are used as they are.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace qd::tool {

// The arguments as UTF-8 text, in a form for main's (argc, argv).
class ProgramArguments {
public:
    ProgramArguments(int argc, char** argv);
    int count() const { return static_cast<int>(m_pointers.size()) - 1; }
    char** values() { return m_pointers.data(); }

private:
    std::vector<std::string> m_texts;
    std::vector<char*> m_pointers;  // ends in a null pointer, as argv does
};

// Standard input and output as bytes (no CR before LF, no end at byte 0x1A); std::cout and
// std::cerr write through writeStream. Called once, before anything is read or written.
void prepareStandardStreams();

// Writes UTF-8 bytes to stdout or stderr: to a console as the characters they encode, anywhere
// else as they are. False when the write failed, with errno set.
bool writeStream(std::FILE* stream, std::string_view bytes);

}  // namespace qd::tool
