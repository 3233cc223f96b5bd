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

// Why a number was not dialled.
enum class DialFailure {
    NoFreeModem,     // no port of the setting answered as a free modem
    CannotOpenPort,  // the modem's port would not open for writing
    CannotDial,      // the dial command did not leave the port
};

// The boxes the dialogue shows, each worded by the window.
class DialDialogue {
public:
    virtual ~DialDialogue() = default;
    // `portName` (UTF-8) names the modem's port for CannotOpenPort.
    virtual void failed(DialFailure failure, std::string_view portName) = 0;
    // Asks whether to dial the number cell (Windows-1251); false only when the user answers No
    // (or Esc).
    virtual bool confirmDial(std::string_view numberCell) = 0;
    // The number is dialled: returns when the user has lifted the handset and closed the box.
    virtual void dialled() = 0;
};

struct DialTimeouts {
    // How long a command may take to leave the port; its 20 bytes need 21 ms at 9600 baud.
    std::chrono::milliseconds write{1000};
};

// `numberCell` is the number column of the current row as the grid holds it (Windows-1251).
void dialNumber(std::string_view numberCell, std::span<const PortName> ports, ModemPort& port,
                DialDialogue& dialogue, const DialTimeouts& timeouts = {});

}  // namespace qd
