#pragma once

// Record texts and search patterns as the server holds and matches them. The server matches a
// regular expression over a record's folded text: the record text with its column markers, without
// the final unit separator, Cyrillic capitals А-Я folded and nothing else (Ё and Latin stay as
// they are), in UTF-8. The expressions are built so that they select exactly what the core's
// matching selects.

#include <string>
#include <string_view>
#include <vector>

namespace qd::server {

// The folded text of a record text (Windows-1251), in UTF-8.
std::string foldedText(std::string_view recordText);

// The regular expression for a universal pattern (search_pattern.h): its words in order, each
// after the end of the one before.
std::string universalExpression(std::string_view pattern);

// A LIKE pattern for a universal pattern that matches every folded text its expression matches:
// the words in order with anything between, '?' as '_', a word end after the first place left
// out (it takes no character), LIKE's own signs escaped.
std::string universalLike(std::string_view pattern);

// A detailed pattern's expression, and whether the server's selection still needs the core's
// matching: a wildcard in a term that may start anywhere can reach past its field, where the
// core gives up on later starts in a way no expression says.
struct DetailedExpression {
    std::string expression;
    bool recheck = false;
};
DetailedExpression detailedExpression(std::string_view pattern);

// A text[] value in PostgreSQL's literal form: each element quoted, its quotes and backslashes
// escaped.
std::string arrayValue(const std::vector<std::string>& elements);

}  // namespace qd::server
