/*
 * Counts the characters, pairs and triples that records hold, and cuts search patterns into pieces
 * of the same kinds, so that the two can be compared as UTF-8 text. A Census is fed one record at
 * a time; its totals are final only after the last record, so the rare pieces are asked for in a
 * second pass over the same records. Characters and pairs are counted in flat tables indexed by a
 * piece code, triples in a hash map. The functions for patterns share one walk over the runs of
 * literals in each word or term.
 */
#include "server/census.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>

#include "search/pattern_syntax.h"
#include "store/cp1251.h"

namespace qd::server {
namespace {

// Runs of literal bytes of one word or term: '?' and a word-end mark end a run.
template <typename Visit>
void forEachRun(std::string_view text, bool firstIsLiteral, Visit visit) {
    // The loop goes one step past the end, where nothing is literal, so that a run reaching the
    // end is closed like the others: "ab?cd" gives "ab" at the '?' and "cd" at the end. Two marks
    // in a row leave i equal to start, and no empty run is visited.
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool literal =
            i < text.size() && ((i == 0 && firstIsLiteral && text[i] != pattern::kWildcard) ||
                                (text[i] != pattern::kWildcard && text[i] != pattern::kWordEnd));
        if (!literal) {
            if (i > start) {
                visit(text.substr(start, i - start));
            }
            start = i + 1;
        }
    }
}

// Each word of a universal pattern (its first byte literal even when '$') or each term text:
// visit(index of the word or term, run).
template <typename Visit>
void forEachLiteralRun(std::string_view pattern, SearchMode mode, Visit visit) {
    std::size_t p = 0;
    std::size_t index = 0;
    const auto runs = [&](std::string_view text, bool firstIsLiteral) {
        forEachRun(text, firstIsLiteral, [&](std::string_view run) { visit(index, run); });
        // Counted even when the word held no literals, so the indexes a visitor sees may skip a
        // number.
        ++index;
    };
    if (mode == SearchMode::Universal) {
        std::string_view word;
        while (pattern::nextWord(pattern, p, word)) {
            runs(word, true);
        }
        return;
    }
    pattern::FieldTerm term;
    while (pattern::nextTerm(pattern, p, term)) {
        runs(term.text, false);
    }
}

// The pieces a run of literals holds: itself when alone, its runs of two and three, UTF-8.
std::set<std::string> runPieces(std::string_view run) {
    // A set, so a piece that repeats within one run is listed once: "abab" gives "ab", "ba", "aba"
    // and "bab". A count taken from it can ask too little of a record but never too much.
    std::set<std::string> pieces;
    if (run.size() == 1) {
        pieces.insert(cp1251ToUtf8(run));
    }
    for (std::size_t length = 2; length <= 3; ++length) {
        for (std::size_t i = 0; i + length <= run.size(); ++i) {
            pieces.insert(cp1251ToUtf8(run.substr(i, length)));
        }
    }
    return pieces;
}

// Pieces are numbered: a character by its byte, a pair after all of those.
constexpr std::uint32_t kPairs = 256;
// The highest pair code is 256 + 255 * 256 + 255 = 65791, one below this size. Triples have codes
// of their own in a separate map and never index these tables.
constexpr std::uint32_t kPieceCodes = kPairs + 256 * 256;
// A piece held by at most this share of a table's records is rare.
constexpr std::int64_t kRareShare = 50;

// A three-character piece by its bytes, first byte highest.
std::string tripleText(std::uint32_t code) {
    const char bytes[] = {static_cast<char>(code >> 16), static_cast<char>((code >> 8) & 0xFF),
                          static_cast<char>(code & 0xFF)};
    return cp1251ToUtf8(std::string_view(bytes, 3));
}

std::string pieceText(std::uint32_t code) {
    if (code < kPairs) {
        return cp1251ToUtf8(std::string(1, static_cast<char>(code)));
    }
    const char bytes[] = {static_cast<char>((code - kPairs) >> 8),
                          static_cast<char>((code - kPairs) & 0xFF)};
    return cp1251ToUtf8(std::string_view(bytes, 2));
}

}  // namespace

std::int64_t rareRecords(std::int64_t records) {
    // Whole division: 200 records allow 4, and a table of fewer than 50 allows 0, so that no piece
    // it holds counts as rare.
    return records / kRareShare;
}

Census::Census()
    : m_records(kPieceCodes), m_most(kPieceCodes), m_times(kPieceCodes), m_end(kPieceCodes) {}

template <typename Visit>
void Census::forEachPiece(std::string_view recordText, Visit visit) {
    // Counts from left to right without overlap; `end` is one past the piece. In "аааа" the pair
    // at 0 ends at 2, the one at 1 is passed over and the one at 2 counts, which makes two. A
    // count of zero marks a code not yet met in this record.
    const auto held = [&](std::uint32_t code, std::size_t start, std::size_t end) {
        if (m_times[code] == 0) {
            m_touched.push_back(code);
        } else if (start < m_end[code]) {
            return;  // overlaps the one before, as the second pair of "ааа" does
        }
        ++m_times[code];
        m_end[code] = static_cast<std::uint16_t>(end);
    };
    std::uint8_t before = 0;
    // Ends are kept in 16 bits, so counting stops at 65535 bytes; a larger end would wrap and
    // upset the overlap test.
    const std::size_t length = std::min<std::size_t>(recordText.size(), UINT16_MAX);
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t b = pattern::fold(static_cast<std::uint8_t>(recordText[i]));
        if (b < pattern::kBlank) {
            // No pair reaches across such a byte; 0 means that there is no neighbour to pair with.
            before = 0;
            continue;
        }
        held(b, i, i + 1);
        if (before != 0) {
            held(kPairs + before * 256u + b, i - 1, i + 1);
        }
        before = b;
    }
    // Only the codes this record touched are reset, which spares clearing all 65792 entries for
    // each record. The next call relies on finding both tables at zero.
    for (const std::uint32_t code : m_touched) {
        visit(code, m_times[code]);
        m_times[code] = 0;
        m_end[code] = 0;
    }
    m_touched.clear();
}

void Census::addTriples(std::string_view recordText) {
    m_starts.clear();
    for (std::size_t i = 0; i + 2 < recordText.size(); ++i) {
        std::uint32_t code = 0;
        for (std::size_t k = i; k < i + 3; ++k) {
            const std::uint8_t b = pattern::fold(static_cast<std::uint8_t>(recordText[k]));
            // Zero marks a triple broken by a byte below the blank; it is dropped whole.
            code = b < pattern::kBlank ? 0 : code << 8 | b;
            if (code == 0) {
                break;
            }
        }
        if (code != 0) {
            m_starts.emplace_back(code, i);
        }
    }
    // Sorting brings equal codes together with their starts ascending, as the count below needs.
    // Six equal letters start triples at 0, 1, 2 and 3; those at 0 and 3 count, so the record
    // holds the triple twice.
    std::sort(m_starts.begin(), m_starts.end());
    for (std::size_t i = 0; i < m_starts.size();) {
        const std::uint32_t code = m_starts[i].first;
        int times = 0;
        for (std::size_t end = 0; i < m_starts.size() && m_starts[i].first == code; ++i) {
            if (m_starts[i].second >= end) {  // not overlapping the one before
                ++times;
                end = m_starts[i].second + 3;
            }
        }
        // The entry's text stays empty here; pieces() makes it from the code.
        CensusPiece& held = m_triples[code];
        ++held.records;
        held.most = std::max(held.most, times);
    }
}

void Census::add(std::string_view recordText) {
    ++m_added;
    forEachPiece(recordText, [&](std::uint32_t code, std::uint16_t times) {
        // Each piece is visited once per record, so this counts records and not occurrences.
        ++m_records[code];
        m_most[code] = std::max(m_most[code], times);
    });
    addTriples(recordText);
}

std::vector<CensusPiece> Census::pieces() const {
    std::vector<CensusPiece> pieces;
    for (std::uint32_t code = 0; code < kPieceCodes; ++code) {
        if (m_records[code] > 0) {
            pieces.push_back({pieceText(code), m_records[code], m_most[code]});
        }
    }
    std::vector<std::uint32_t> triples;
    for (const auto& [code, held] : m_triples) {
        triples.push_back(code);
    }
    // The hash map has no order of its own; sorting by code makes the list the same for the same
    // records.
    std::sort(triples.begin(), triples.end());
    for (const std::uint32_t code : triples) {
        const CensusPiece& held = m_triples.at(code);
        pieces.push_back({tripleText(code), held.records, held.most});
    }
    return pieces;
}

std::vector<std::string> Census::rarePieces(std::string_view recordText) {
    std::vector<std::string> rare;
    // The limit and m_records are both totals so far, so every record must have been added first.
    // With 200 records a piece held by 4 is listed and one held by 5 is not.
    const std::int64_t few = rareRecords(m_added);
    forEachPiece(recordText, [&](std::uint32_t code, std::uint16_t) {
        if (m_records[code] <= few) {
            rare.push_back(pieceText(code));
        }
    });
    return rare;
}

std::vector<RequiredPiece> requiredPieces(std::string_view pattern, SearchMode mode) {
    std::map<std::string, int> times;
    // The word index is ignored: the counts add up over the whole pattern, so "аб?аб" needs "аб"
    // twice.
    forEachLiteralRun(pattern, mode, [&](std::size_t, std::string_view run) {
        for (const std::string& piece : runPieces(run)) {
            ++times[piece];  // once per run
        }
    });
    std::vector<RequiredPiece> required;
    for (const auto& [text, count] : times) {
        required.push_back({text, count});
    }
    return required;
}

std::vector<std::vector<std::string>> piecesByWord(std::string_view pattern, SearchMode mode) {
    std::vector<std::set<std::string>> words;
    forEachLiteralRun(pattern, mode, [&](std::size_t word, std::string_view run) {
        // The size only grows; a word skipped for want of literals leaves an empty set, which is
        // left out of the answer below.
        words.resize(std::max(words.size(), word + 1));
        words[word].merge(runPieces(run));
    });
    std::vector<std::vector<std::string>> pieces;
    for (const std::set<std::string>& word : words) {
        if (!word.empty()) {
            pieces.emplace_back(word.begin(), word.end());
        }
    }
    return pieces;
}

bool hasTrigram(std::string_view pattern, SearchMode mode) {
    bool found = false;
    forEachLiteralRun(pattern, mode,
                      [&](std::size_t, std::string_view run) { found = found || run.size() >= 3; });
    return found;
}

}  // namespace qd::server
