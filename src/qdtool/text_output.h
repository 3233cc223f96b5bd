#pragma once

// Output of records on stdout: values as UTF-8 text, or the stored bytes with --raw.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "store/directory.h"
#include "store/record_store.h"

namespace qd::tool {

// Buffered writes to a stream; a failed write ends the command.
class Output {
public:
    explicit Output(std::FILE* stream = stdout) : m_stream(stream) {}
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void write(std::string_view bytes);
    void flush();

private:
    std::FILE* m_stream;
    std::string m_buffer;
};

// The grid captions of the table's columns (UTF-8): the caption line of export.
std::vector<std::string> columnCaptions(const Table& table);

// Record number, TAB, the values separated by TAB (UTF-8), LF; with `raw` the record text
// exactly as stored instead of the values.
void writeRecordLine(Output& out, std::uint32_t number, std::string_view text, int columnCount,
                     bool raw);

}  // namespace qd::tool
