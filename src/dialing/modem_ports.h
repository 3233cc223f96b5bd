#pragma once

// Where a modem is looked for and when a port holds a free one.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dialing/modem_port.h"

namespace qd {

struct PortName {
    std::string name;    // as the messages show it (UTF-8)
    std::string device;  // as the port opens it
    friend bool operator==(const PortName&, const PortName&) = default;
};

// The ports to try, in order. `setting` (UTF-8) lists devices separated by ';', ',' or white
// space, e.g. "/dev/ttyACM0"; when it lists none, Com1 to Com4 are tried, which are
// /dev/ttyS0 to /dev/ttyS3 (COM1 to COM4 on Windows).
std::vector<PortName> modemPorts(std::string_view setting);

// The first port of `ports` whose modem is free: powered, attached and idle, i.e. CTS and DSR on,
// no ring and no carrier. Each probe opens the port for reading, asks its status and closes it,
// so that it never waits on a modem.
std::optional<PortName> findFreeModem(ModemPort& port, std::span<const PortName> ports);

}  // namespace qd
