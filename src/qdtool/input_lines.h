#pragma once

// Input read one line at a time, each line bounded, so that no input, however long or endless,
// makes the program hold more of it than the lines it keeps.

#include <cstddef>
#include <cstdio>
#include <string>

namespace qd::tool {

class InputLines {
public:
    // Opens `source`, a file or "-" for standard input. A FIFO or a terminal is read as it comes;
    // a folder, a socket or a block device ends the command. `what` names a line in messages
    // ("line", "queries line"); a line longer than `maxLine` bytes is refused with a message that
    // ends in `limitNote` (the reason and what became of the input).
    InputLines(const std::string& source, std::size_t maxLine, std::string what,
               std::string limitNote);
    ~InputLines();
    InputLines(const InputLines&) = delete;
    InputLines& operator=(const InputLines&) = delete;

    // The next line with its line end (LF, CR LF or CR; none at the end of the input) in `line`;
    // false when the input has ended. A line longer than the limit, or a read error, ends the
    // command: a truncated input is never taken for a whole one.
    bool next(std::string& line);
    // The 1-based number of the line last returned.
    std::size_t number() const { return m_number; }

private:
    // The next byte of the input, or EOF at its end.
    int get();
    void unget(int ch);

    std::string m_name;
    std::string m_what;
    std::string m_limitNote;
    std::size_t m_maxLine;
    std::FILE* m_file = nullptr;
    bool m_owned = false;
    int m_pending = EOF;  // a byte read ahead after a CR
    std::size_t m_number = 0;
};

}  // namespace qd::tool
