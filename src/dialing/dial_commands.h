#pragma once

// The modem commands of dialing: a pulse dial that leaves the modem in voice mode, and the
// hang-up that hands the line to the telephone.

#include <string>
#include <string_view>

#include "dialing/modem_port.h"

namespace qd {

inline constexpr std::string_view kHangUpCommand = "ATH0\r\n";
inline constexpr LineSettings kDialLine{9600, 8, Parity::None, 1};

// "ATDP" + the dial characters of the number cell (Windows-1251) + ";" + CR LF, cut to 20
// bytes; the ";" brings the modem back to command mode once it has dialed. Dial characters are
// digits, '*', '#', ',', '+' and the dial letters W, P and T in either case; everything else is
// dropped, so that a line break or ';' in a cell never ends the dial string and starts a
// command of its own.
std::string dialCommand(std::string_view numberCell);

}  // namespace qd
