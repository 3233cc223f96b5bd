/*
 * Puts the window's lead before the error's reason, less a known library lead: "the server
 * refused: no table" gives the lead, then "no table".
 */
#include "window/server/server_failure_text.h"

namespace qd {

std::string serverFailureText(std::string_view lead, const std::exception& error) {
    std::string_view reason = error.what();
    for (const std::string_view libraryLead :
         {"cannot connect to the server: ", "the server refused: "}) {
        if (reason.starts_with(libraryLead)) {
            reason.remove_prefix(libraryLead.size());
        }
    }
    return std::string(lead) + std::string(reason);
}

}  // namespace qd
