// Built without the server library: the all-towns window searches the folder's towns only.

#include "window/server/server_town_copy.h"
#include "window/towns/server_town_search.h"

namespace qd {

bool serverSearchBuilt() {
    return false;
}

std::unique_ptr<ServerTownSearch> makeServerTownSearch() {
    return nullptr;
}

std::optional<std::string> rememberedConninfo(const std::string&) {
    return std::nullopt;
}

// No server search lists a town the folder lacks.
CopiedTown copyServerTown(const std::string&, const std::string&) {
    return {};
}

}  // namespace qd
