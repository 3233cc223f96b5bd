#include "qdtool/text_output.h"

#include <cstdint>

#include "qdtool/command_support.h"
#include "store/cp1251.h"
#include "store/format.h"

namespace qd::tool {

namespace {

constexpr std::size_t kFlushSize = 1 << 16;

}  // namespace

Output::~Output() {
    if (!m_buffer.empty()) {
        std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_stream);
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
    const std::size_t written = std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_stream);
    const bool complete = written == m_buffer.size();
    m_buffer.clear();
    if (!complete || std::fflush(m_stream) != 0) {
        throw CommandError("cannot write the output");
    }
}

std::vector<std::string_view> columnValues(std::string_view text, int columnCount) {
    std::vector<std::string_view> values;
    for (int column = 1; column <= columnCount; ++column) {
        const std::size_t marker = text.find(static_cast<char>(column));
        if (marker == std::string_view::npos) {
            values.emplace_back();
            continue;
        }
        const char end =
            column < columnCount ? static_cast<char>(column + 1) : char{format::kUnitSeparator};
        const std::size_t start = marker + 1;
        std::size_t stop = text.find(end);
        if (stop == std::string_view::npos) {
            stop = text.size();
        }
        values.push_back(stop > start ? text.substr(start, stop - start) : std::string_view{});
    }
    return values;
}

void writeRecordLine(Output& out, const RecordStore::Record& record, int columnCount, bool raw) {
    std::string line = std::to_string(record.number);
    line += '\t';
    if (raw) {
        line += record.text;
    } else {
        std::string values;
        const auto cells = columnValues(record.text, columnCount);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) {
                values += '\t';
            }
            values += cells[i];
        }
        line += cp1251ToUtf8(values);
    }
    line += '\n';
    out.write(line);
}

}  // namespace qd::tool
