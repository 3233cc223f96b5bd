// Built without the server library: the all-towns window searches the folder's towns only.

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

}  // namespace qd
