#include "server/conninfo.h"

#include <libpq-fe.h>

#include <cstring>
#include <memory>

namespace qd::server {
namespace {

// A value as libpq reads it back: in single quotes, its quotes and backslashes escaped, when it
// is empty or holds any of them or a blank.
std::string quoted(const char* value) {
    if (*value != '\0' && std::strpbrk(value, " \t\n\r\f\v'\\") == nullptr) {
        return value;
    }
    std::string text = "'";
    for (const char* c = value; *c != '\0'; ++c) {
        if (*c == '\'' || *c == '\\') {
            text += '\\';
        }
        text += *c;
    }
    return text + "'";
}

}  // namespace

std::optional<std::string> withoutPassword(const std::string& conninfo) {
    char* error = nullptr;
    const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
        PQconninfoParse(conninfo.c_str(), &error), PQconninfoFree);
    PQfreemem(error);
    if (options == nullptr) {
        return std::nullopt;
    }
    bool password = false;
    for (const PQconninfoOption* option = options.get(); option->keyword != nullptr; ++option) {
        password =
            password || (option->val != nullptr && std::strcmp(option->keyword, "password") == 0);
    }
    if (!password) {
        return conninfo;
    }
    std::string kept;
    for (const PQconninfoOption* option = options.get(); option->keyword != nullptr; ++option) {
        if (option->val == nullptr || std::strcmp(option->keyword, "password") == 0) {
            continue;
        }
        kept +=
            (kept.empty() ? "" : " ") + std::string(option->keyword) + "=" + quoted(option->val);
    }
    return kept;
}

}  // namespace qd::server
