#pragma once

// The whole dialogue of dialing a number: find a free modem, ask, dial, let the user lift the
// handset, hang the modem up so that the handset keeps the line. Nothing is read back from the
// modem.

#include <chrono>
#include <span>
#include <string_view>

#include "dialing/modem_port.h"
#include "dialing/modem_ports.h"

namespace qd {

// The boxes the dialogue shows; texts are UTF-8.
class DialDialogue {
public:
    virtual ~DialDialogue() = default;
    virtual void error(std::string_view text) = 0;
    // False only when the user answers No (or Esc).
    virtual bool confirm(std::string_view text) = 0;
    // Returns when the user has closed the box.
    virtual void information(std::string_view text) = 0;
};

struct DialTimeouts {
    // How long a command may take to leave the port; its 20 bytes need 21 ms at 9600 baud.
    std::chrono::milliseconds write{1000};
};

// `numberCell` is the number column of the current row as the grid holds it (Windows-1251).
void dialNumber(std::string_view numberCell, std::span<const PortName> ports, ModemPort& port,
                DialDialogue& dialogue, const DialTimeouts& timeouts = {});

}  // namespace qd
