#include "server/census.h"

#include <algorithm>
#include <cstdint>

#include "search/pattern_syntax.h"
#include "store/cp1251.h"

namespace qd::server {
namespace {

// Runs of literal bytes of one word or term: '?' and a word-end mark end a run.
template <typename Visit>
void forEachRun(std::string_view text, bool firstIsLiteral, Visit visit) {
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

// Each word of a universal pattern (its first byte literal even when '$') or each term text.
template <typename Visit>
void forEachLiteralRun(std::string_view pattern, SearchMode mode, Visit visit) {
    std::size_t p = 0;
    if (mode == SearchMode::Universal) {
        std::string_view word;
        while (pattern::nextWord(pattern, p, word)) {
            forEachRun(word, true, visit);
        }
        return;
    }
    pattern::FieldTerm term;
    while (pattern::nextTerm(pattern, p, term)) {
        forEachRun(term.text, false, visit);
    }
}

}  // namespace

void Census::add(std::string_view recordText) {
    std::uint8_t before = 0;
    for (const char c : recordText) {
        const std::uint8_t b = pattern::fold(static_cast<std::uint8_t>(c));
        if (b < pattern::kBlank) {
            before = 0;
            continue;
        }
        m_single.set(b);
        if (before != 0) {
            m_pairs.set(before * 256u + b);
        }
        before = b;
    }
}

std::vector<std::string> Census::pieces() const {
    std::vector<std::string> pieces;
    for (std::size_t b = 0; b < m_single.size(); ++b) {
        if (m_single.test(b)) {
            pieces.push_back(cp1251ToUtf8(std::string(1, static_cast<char>(b))));
        }
    }
    for (std::size_t pair = 0; pair < m_pairs.size(); ++pair) {
        if (m_pairs.test(pair)) {
            const char bytes[] = {static_cast<char>(pair >> 8), static_cast<char>(pair & 0xFF)};
            pieces.push_back(cp1251ToUtf8(std::string_view(bytes, 2)));
        }
    }
    return pieces;
}

std::vector<std::string> requiredPieces(std::string_view pattern, SearchMode mode) {
    std::vector<std::string> pieces;
    forEachLiteralRun(pattern, mode, [&](std::string_view run) {
        if (run.size() == 1) {
            pieces.push_back(cp1251ToUtf8(run));
        }
        for (std::size_t i = 0; i + 1 < run.size(); ++i) {
            pieces.push_back(cp1251ToUtf8(run.substr(i, 2)));
        }
    });
    std::sort(pieces.begin(), pieces.end());
    pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
    return pieces;
}

bool hasTrigram(std::string_view pattern, SearchMode mode) {
    bool found = false;
    forEachLiteralRun(pattern, mode,
                      [&](std::string_view run) { found = found || run.size() >= 3; });
    return found;
}

}  // namespace qd::server
