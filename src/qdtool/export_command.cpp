// qdtool export: every record of a table under a line of column captions, as TSV or CSV.

#include <csv.h>

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "qdtool/command_support.h"
#include "qdtool/commands.h"
#include "qdtool/text_output.h"
#include "search/record_cells.h"
#include "store/cp1251.h"
#include "store/path_text.h"

namespace qd::tool {

namespace {

// The format keeps its initial TSV when --format is left out; the table is always given on the
// command line.
struct ExportOptions {
    std::string file;
    TableKind table = TableKind::Residential;
    TextFormat format = TextFormat::Tsv;
};

// A CSV field quoted as RFC 4180 asks.
std::string csvField(const std::string& value) {
    // Room for the worst case, where every character is a quote to be doubled, plus the two
    // enclosing quotes. The value a"b has 3 characters and gets 8 bytes; csv_write() returns the 6
    // it needs for "a""b", and resize() drops the rest.
    std::string quoted(value.size() * 2 + 2, '\0');
    quoted.resize(csv_write(quoted.data(), quoted.size(), value.data(), value.size()));
    return quoted;
}

// Puts captions and records through the same formatting, so both have the same separators and
// quoting. It keeps a reference to the output, which must outlive it.
class RowWriter {
public:
    RowWriter(Output& out, TextFormat format) : m_out(out), m_format(format) {}

    void write(const std::vector<std::string>& cells) {
        std::string line;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) {
                line += m_format == TextFormat::Csv ? ',' : '\t';
            }
            line += m_format == TextFormat::Csv ? csvField(cells[i]) : cells[i];
        }
        // CSV rows end in CR LF, TSV rows in a single LF, on every platform as far as this string
        // goes. The row is complete before it is passed on in one write.
        line += m_format == TextFormat::Csv ? "\r\n" : "\n";
        m_out.write(line);
    }

private:
    Output& m_out;
    TextFormat m_format;
};

void exportTable(const ExportOptions& options) {
    const auto directory = loadForCommand(pathFromUtf8(options.file), LoadPolicy::WarnAndUse);
    const Table& table = directory->table(options.table);
    Output out;
    RowWriter rows(out, options.format);
    // Written before any record, so an empty table still gives its caption line.
    rows.write(columnCaptions(table));
    // Declared outside the callback and cleared for each record, so the vector's memory is reused
    // over the whole table.
    std::vector<std::string> cells;
    forEachRecord(table.store, [&](const RecordStore::Record& record) {
        cells.clear();
        // The text is split while still in Windows-1251, as the store holds it, and each value is
        // converted on its own afterwards.
        for (std::string_view value : recordCells(record.text, table.columnCount)) {
            cells.push_back(cp1251ToUtf8(value));
        }
        rows.write(cells);
    });
    out.flush();
}

}  // namespace

void addExportCommand(CLI::App& app) {
    auto options = std::make_shared<ExportOptions>();
    CLI::App* command = app.add_subcommand(
        "export", "Write every record of a table with a caption line, as TSV or CSV (UTF-8)");
    command->add_option("FILE", options->file, "directory file (.qd)")->required();
    addTableOption(*command, options->table);
    // The callback holds the shared options too, as it is called during parsing, when this
    // function has long returned.
    addFormatOption(
        *command, [options](TextFormat format) { options->format = format; },
        "tsv (default) or csv");
    command->callback([options] { exportTable(*options); });
}

}  // namespace qd::tool
