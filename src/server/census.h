#pragma once

// The census of a town table: every character and every pair of adjacent characters that its
// fields hold (folded as the server matches them). A query whose literal pieces a table lacks
// cannot match there, so the search skips that table without asking for its rows; such pieces
// are what the trigram index cannot serve.

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "search/text_match.h"

namespace qd::server {

class Census {
public:
    // Adds the pieces of one record text (Windows-1251).
    void add(std::string_view recordText);
    // Every piece, in UTF-8.
    std::vector<std::string> pieces() const;

private:
    std::bitset<256> m_single;
    std::bitset<65536> m_pairs;
};

// The pieces that a table must hold for the pattern to match: each pair of adjacent literal
// characters of a word or term, and each literal character that stands alone. UTF-8.
std::vector<std::string> requiredPieces(std::string_view pattern, SearchMode mode);

// True when some word or term has three literal characters in a row: the trigram index can then
// narrow the rows down; otherwise the scan in store order that stops at the limit is cheaper.
bool hasTrigram(std::string_view pattern, SearchMode mode);

}  // namespace qd::server
