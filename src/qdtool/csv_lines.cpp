#include "qdtool/csv_lines.h"

#include <csv.h>

#include <cstddef>

#include "qdtool/command_support.h"
#include "qdtool/input_lines.h"

namespace qd::tool {

namespace {

// The cells of one record as the parser found them, converted once parsing is done, so that no
// exception passes through the parser's callbacks.
struct CsvRecord {
    std::size_t line = 0;
    std::vector<std::string> cells;
};

class CsvParser {
public:
    CsvParser() {
        // Strict: a quote inside an unquoted cell, or text after a closing quote, is an error.
        if (csv_init(&m_parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
            throw CommandError("out of memory");
        }
        // Blanks around a cell belong to it, as in the TSV input.
        csv_set_space_func(&m_parser, [](unsigned char) { return 0; });
    }
    ~CsvParser() { csv_free(&m_parser); }
    // The parser struct owns a buffer that csv_free releases, so a copy would release it twice.
    CsvParser(const CsvParser&) = delete;
    CsvParser& operator=(const CsvParser&) = delete;

    // `chunk` is one line of the input with its line end; the records it completes are added to
    // `records`.
    void parseLine(std::string_view chunk, std::size_t lineNumber,
                   std::vector<CsvRecord>& records) {
        m_lineNumber = lineNumber;
        m_records = &records;
        if (m_recordLine == 0 && chunk.find_first_not_of("\r\n") != std::string_view::npos) {
            m_recordLine = lineNumber;
        }
        m_recordBytes += chunk.size();
        if (csv_parse(&m_parser, chunk.data(), chunk.size(), endCell, endRecord, this) !=
            chunk.size()) {
            fail(lineNumber);
        }
        if (m_recordBytes > kMaxImportLine) {
            throw CommandError("line " + std::to_string(m_recordLine) +
                               ": the record is longer than " + std::to_string(kMaxImportLine) +
                               " bytes" + std::string(kImportLineLimitNote));
        }
    }

    void finish(std::vector<CsvRecord>& records) {
        m_records = &records;
        if (csv_fini(&m_parser, endCell, endRecord, this) != 0) {
            if (csv_error(&m_parser) == CSV_EPARSE) {
                throw CommandError("line " + std::to_string(m_recordLine) +
                                   ": a quoted cell is not closed; nothing was imported");
            }
            fail(m_lineNumber);
        }
    }

private:
    [[noreturn]] void fail(std::size_t lineNumber) {
        if (csv_error(&m_parser) == CSV_EPARSE) {
            throw CommandError("line " + std::to_string(lineNumber) +
                               ": not CSV: a quote inside an unquoted cell, or text after a "
                               "closing quote; nothing was imported");
        }
        throw CommandError("line " + std::to_string(lineNumber) + ": " +
                           csv_strerror(csv_error(&m_parser)));
    }

    static void endCell(void* data, std::size_t size, void* self) {
        auto& parser = *static_cast<CsvParser*>(self);
        // The data has no terminating zero and the buffer is reused for the next cell, hence the
        // copy by size.
        parser.m_cells.emplace_back(static_cast<const char*>(data), size);
    }

    static void endRecord(int, void* self) {
        auto& parser = *static_cast<CsvParser*>(self);
        parser.m_records->push_back({parser.m_recordLine, std::move(parser.m_cells)});
        parser.m_cells.clear();
        parser.m_recordLine = 0;
        parser.m_recordBytes = 0;
    }

    csv_parser m_parser{};
    std::size_t m_lineNumber = 0;
    std::size_t m_recordLine = 0;   // where the record in progress began; 0 when there is none
    std::size_t m_recordBytes = 0;  // of the input, since the record in progress began
    std::vector<std::string> m_cells;
    std::vector<CsvRecord>* m_records = nullptr;
};

// CR LF, CR and LF each become one blank; true when there was one.
bool blankLineBreaks(std::string& cell) {
    std::string blanked;
    bool changed = false;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == '\r' || cell[i] == '\n') {
            changed = true;
            blanked += ' ';
            // Steps over the LF of a CR LF pair, so "a\r\nb" gives one blank while "a\n\nb" gives
            // two.
            i += cell[i] == '\r' && i + 1 < cell.size() && cell[i + 1] == '\n' ? 1 : 0;
        } else {
            blanked += cell[i];
        }
    }
    cell = std::move(blanked);
    return changed;
}

// The record's cells in Windows-1251, separated by TAB.
std::string lineText(CsvRecord& record, std::vector<std::string>& warnings) {
    std::string text;
    for (std::size_t i = 0; i < record.cells.size(); ++i) {
        std::string& cell = record.cells[i];
        if (blankLineBreaks(cell)) {
            warnings.push_back("line " + std::to_string(record.line) + ": cell " +
                               std::to_string(i + 1) + " holds a line break, read as a blank");
        }
        if (i > 0) {
            text += '\t';
        }
        text += cellText(cell, record.line, i + 1);
    }
    return text;
}

// Converts the completed records and passes the non-empty ones on.
void takeRecords(std::vector<CsvRecord>& records, std::vector<std::string>& warnings,
                 const LineSink& take) {
    for (CsvRecord& record : records) {
        const std::string text = lineText(record, warnings);
        if (!text.empty()) {
            take({record.line, text});
        }
    }
    records.clear();
}

}  // namespace

void readCsvLines(InputLines& input, std::vector<std::string>& warnings, const LineSink& take) {
    CsvParser parser;
    std::vector<CsvRecord> records;
    std::string chunk;
    while (input.next(chunk)) {
        std::string_view line = chunk;
        if (input.number() == 1 && line.starts_with(kByteOrderMark)) {
            line.remove_prefix(kByteOrderMark.size());
        }
        parser.parseLine(line, input.number(), records);
        takeRecords(records, warnings, take);
    }
    parser.finish(records);
    takeRecords(records, warnings, take);
}

}  // namespace qd::tool
