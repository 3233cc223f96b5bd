/*
 * Turns the port setting into a list of candidates and probes them in order through one ModemPort,
 * stopping at the first free modem.
 */
#include "dialing/modem_ports.h"

namespace qd {
namespace {

constexpr std::string_view kSeparators = ";, \t\r\n";
constexpr int kDefaultPortCount = 4;

std::string defaultDevice(int number) {
#ifdef _WIN32
    return "COM" + std::to_string(number);
#else
    return "/dev/ttyS" + std::to_string(number - 1);
#endif
}

std::vector<PortName> defaultPorts() {
    std::vector<PortName> ports;
    for (int number = 1; number <= kDefaultPortCount; ++number) {
        ports.push_back({"Com" + std::to_string(number), defaultDevice(number)});
    }
    return ports;
}

// An incoming call or an existing connection rules the modem out even when it is ready.
bool isFreeModem(const ModemStatus& status) {
    return status.clearToSend && status.dataSetReady && !status.ring && !status.carrier;
}

}  // namespace

std::vector<PortName> modemPorts(std::string_view setting) {
    std::vector<PortName> ports;
    std::size_t start = setting.find_first_not_of(kSeparators);
    while (start != std::string_view::npos) {
        const std::size_t end = setting.find_first_of(kSeparators, start);
        // For "COM3; COM5" start and end are 0 and 4, then start is 6 and end is npos. The
        // oversized count then makes substr take the rest, and the next search from npos ends the
        // loop.
        const std::string device(setting.substr(start, end - start));
        ports.push_back({device, device});
        start = setting.find_first_not_of(kSeparators, end);
    }
    return ports.empty() ? defaultPorts() : ports;
}

std::optional<PortName> findFreeModem(ModemPort& port, std::span<const PortName> ports) {
    for (const PortName& candidate : ports) {
        if (!port.open(candidate.device, PortAccess::Read)) {
            continue;
        }
        const std::optional<ModemStatus> status = port.status();
        // Closed before the verdict, so that the next candidate, or the caller dialing on this
        // one, can open the port.
        port.close();
        if (status && isFreeModem(*status)) {
            return candidate;
        }
    }
    return std::nullopt;
}

}  // namespace qd
