/*
 * Gathers output in memory, hands it to writeStream in large pieces, and forms the lines of
 * records. A failed write is reported by flush alone, so a command calls it once its last line is
 * written. The destructor is the fallback for a command that ends early.
 */
#include "qdtool/text_output.h"

#include <cerrno>

#include "qdtool/command_support.h"
#include "qdtool/standard_streams.h"
#include "search/record_cells.h"
#include "store/cp1251.h"

namespace qd::tool {

namespace {

constexpr std::size_t kFlushSize = 1 << 16;

}  // namespace

// Also runs while an exception unwinds, so it writes what was gathered and ignores failures.
Output::~Output() {
    if (!m_buffer.empty()) {
        writeStream(m_stream, m_buffer);
    }
    std::fflush(m_stream);
}

void Output::write(std::string_view bytes) {
    m_buffer.append(bytes);
    if (m_buffer.size() >= kFlushSize) {
        flush();
    }
}

void Output::flush() {
    // Cleared so that an older error is not reported as the reason.
    errno = 0;
    const bool complete = writeStream(m_stream, m_buffer);
    // Emptied before the result is checked, or the destructor would write the same bytes again.
    m_buffer.clear();
    if (!complete || std::fflush(m_stream) != 0) {
        outputFailed(errno);
    }
}

std::vector<std::string> columnCaptions(const Table& table) {
    const auto fields = fieldDescriptors(table.kind);
    std::vector<std::string> captions;
    for (int column = 1; column <= table.columnCount; ++column) {
        const auto field = static_cast<std::size_t>(table.fields.fieldOfColumn[column]);
        captions.emplace_back(fields[field].columnCaption);
    }
    return captions;
}

void writeRecordLine(Output& out, std::uint32_t number, std::string_view text, int columnCount,
                     bool raw) {
    std::string line = std::to_string(number);
    line += '\t';
    if (raw) {
        line += text;
    } else {
        std::string values;
        const auto cells = recordCells(text, columnCount);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) {
                values += '\t';
            }
            values += cells[i];
        }
        // The cells are joined first and converted once; TAB is the same byte in both encodings.
        line += cp1251ToUtf8(values);
    }
    line += '\n';
    out.write(line);
}

}  // namespace qd::tool
