#include "editing/paste.h"

#include <string>

#include "editing/record_editing.h"
#include "store/directory.h"
#include "store/format.h"

namespace qd {

namespace {

constexpr char kTab = '\t';
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr std::uint8_t kFirstTextByte = 0x20;

// The record text of one line, or an empty text when the line gives no record. TAB moves to the
// next column; cells beyond the last column are dropped; other control bytes are ignored, so no
// value receives a byte that the record format reserves. `length` receives the length of the
// line's cells with their markers, which a record holds only up to format::kMaxEditedText.
std::string recordTextFromLine(std::string_view line, int columnCount, std::size_t& length) {
    std::string text;
    int column = 1;
    for (char ch : line) {
        if (ch == kTab) {
            if (++column > columnCount) {
                break;
            }
            text.push_back(static_cast<char>(column));
        } else if (static_cast<std::uint8_t>(ch) >= kFirstTextByte) {
            text.push_back(ch);
        }
    }
    length = text.size();
    if (text.empty()) {
        return text;
    }
    // Markers of missing trailing cells follow, so that every column exists.
    for (int marker = 2; marker <= columnCount; ++marker) {
        if (text.find(static_cast<char>(marker)) == std::string::npos) {
            text.push_back(static_cast<char>(marker));
        }
    }
    text.insert(text.begin(), static_cast<char>(format::kFirstColumnMarker));
    text.push_back(static_cast<char>(format::kUnitSeparator));
    return text;
}

// Length of the line starting at `from` and the number of line-end bytes after it (0 when the
// text ends first: the text counts as ending with a line end).
struct LineBounds {
    std::size_t length;
    std::size_t endBytes;
};

LineBounds nextLine(std::string_view text, std::size_t from, LineEnds lineEnds) {
    const std::string_view ends = lineEnds == LineEnds::Any ? "\r\n" : "\r";
    const std::size_t end = text.find_first_of(ends, from);
    if (end == std::string_view::npos) {
        return {text.size() - from, 0};
    }
    const bool crLf = lineEnds == LineEnds::Any && text[end] == kCarriageReturn &&
                      end + 1 < text.size() && text[end + 1] == kLineFeed;
    return {end - from, crLf ? 2U : 1U};
}

}  // namespace

void pastedRecords(std::string_view text, int columnCount, LineEnds lineEnds,
                   std::vector<RefusedLine>& refused, const RecordTaker& take) {
    std::size_t from = 0;
    bool more = true;
    for (std::size_t lineNumber = 1; more; ++lineNumber) {
        const LineBounds line = nextLine(text, from, lineEnds);
        std::size_t length = 0;
        const std::string record =
            recordTextFromLine(text.substr(from, line.length), columnCount, length);
        if (length > format::kMaxEditedText) {
            refused.push_back({lineNumber, length});
        } else if (!record.empty() && !take(record)) {
            return;
        }
        more = line.endBytes != 0;
        from += line.length + line.endBytes;
    }
}

std::optional<PasteResult> pasteRecords(Table& table, std::string_view text, LineEnds lineEnds) {
    auto number = nextRecordNumber(table);
    if (!number) {
        return std::nullopt;
    }
    PasteResult result;
    pastedRecords(text, table.columnCount, lineEnds, result.refused, [&](std::string_view record) {
        if (*number > format::kMaxKeyedRecordNumber) {
            return false;
        }
        table.changes.recordAdded(*number, record);
        table.store.append(*number, record);
        ++*number;
        ++result.added;
        return true;
    });
    table.markChanged();
    return result;
}

}  // namespace qd
