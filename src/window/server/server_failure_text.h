#pragma once

// A failure of the directory server as the window says it: the window's own lead (UTF-8), then
// libpq's or the server's reason without the library's lead for the command line.

#include <exception>
#include <string>
#include <string_view>

namespace qd {

std::string serverFailureText(std::string_view lead, const std::exception& error);

}  // namespace qd
