#pragma once

// The census of a town table: every character and every run of two and three adjacent characters
// that its fields hold (folded as the server matches them), with how many records hold each and
// the most times one record holds it. A query that needs a piece more often than any record
// holds it cannot match there, so the search skips that table without asking for its rows. A
// character or pair that few records hold is listed with each of those records, in an indexed
// column, so that a query without a trigram, which the trigram index cannot serve, still reads
// only them; the records of a query's rarest trigram tell whether its index pays.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "search/text_match.h"

namespace qd::server {

struct CensusPiece {
    std::string text;  // UTF-8
    std::int64_t records = 0;
    int most = 0;  // the most times, without overlap, that one record holds it
};

class Census {
public:
    Census();

    // Adds the pieces of one record text (Windows-1251).
    void add(std::string_view recordText);
    // Every piece held: characters, then pairs, then three characters.
    std::vector<CensusPiece> pieces() const;
    // The record's characters and pairs that at most `rareRecords(records added)` records hold,
    // UTF-8.
    std::vector<std::string> rarePieces(std::string_view recordText);

private:
    // Calls visit(piece code, times) for each piece of the record, once.
    template <typename Visit>
    void forEachPiece(std::string_view recordText, Visit visit);
    void addTriples(std::string_view recordText);

    std::vector<std::int64_t> m_records;  // indexed by piece code
    std::vector<std::uint16_t> m_most;
    std::int64_t m_added = 0;
    // Scratch for one record: times held, where the last occurrence ended, pieces touched.
    std::vector<std::uint16_t> m_times;
    std::vector<std::uint16_t> m_end;
    std::vector<std::uint32_t> m_touched;
    // Three characters are too many for a table: by their bytes, and one record's with where
    // each starts.
    std::unordered_map<std::uint32_t, CensusPiece> m_triples;
    std::vector<std::pair<std::uint32_t, std::size_t>> m_starts;
};

// How many records of a table of `records` may hold a piece that counts as rare: reading those
// few through their index beats a scan in store order.
std::int64_t rareRecords(std::int64_t records);

// A piece that a table must hold for the pattern to match, and how many times one record must
// hold it: each run of two or three adjacent literal characters of a word or term, and each
// literal character that stands alone, counted once per run of literals (runs lie apart in a
// matching record).
struct RequiredPiece {
    std::string text;  // UTF-8
    int times = 0;
    bool operator==(const RequiredPiece&) const = default;
};
std::vector<RequiredPiece> requiredPieces(std::string_view pattern, SearchMode mode);

// The pieces of each word or term that has literals, apart, UTF-8: the share of the records that
// match a query is about the product of its words' shares.
std::vector<std::vector<std::string>> piecesByWord(std::string_view pattern, SearchMode mode);

// True when some word or term has three literal characters in a row: the trigram index can then
// narrow the rows down.
bool hasTrigram(std::string_view pattern, SearchMode mode);

}  // namespace qd::server
