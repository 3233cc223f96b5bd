/*
 * Makes a connection for one copy, checks the schema, copies the town and returns the directory or
 * a failure text. A ServerError is turned into text here, and the connection ends with the try
 * block.
 */
#include "window/server/server_town_copy.h"

#include <string_view>

#include "server/connection.h"
#include "server/schema.h"
#include "server/town_copy.h"
#include "window/platform/window_texts.h"
#include "window/server/server_failure_text.h"

namespace qd {

CopiedTown copyServerTown(const std::string& conninfo, const std::string& name) {
    CopiedTown copied;
    // Follows the step under way: an error thrown while connecting reads as not connected, one
    // thrown later as a refusal.
    std::string_view failed = messages::kServerNotConnected;
    try {
        server::Connection connection(conninfo, server::ConnectionLimits{});
        failed = messages::kServerCopyRefused;
        server::requireSchema(connection);
        copied.directory = server::copyTown(connection, name);
        if (copied.directory == nullptr) {
            copied.failure = messages::serverTownFailure(name, messages::kTownLeftServer);
        }
    } catch (const server::ServerError& error) {
        copied.failure = messages::serverTownFailure(name, serverFailureText(failed, error));
    }
    return copied;
}

}  // namespace qd
