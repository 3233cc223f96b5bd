#pragma once

// The popup's dial item as the window uses it: whether a modem can take it, and its command.
// `portSetting` is the user's list of modem devices (modemPortSetting); when it lists none, Com1
// to Com4 are tried. `port` is closed before and after.

#include <QString>
#include <memory>
#include <string_view>

#include "dialing/modem_port.h"

namespace qd {

class MessageBoxes;
struct WindowServices;

// The port the window services give, a Qt serial port when they give none.
std::unique_ptr<ModemPort> modemPortOf(const WindowServices& services);

// True when one of the ports holds a free modem. Opens, asks and closes each port in turn;
// never waits on a modem.
bool freeModemPresent(const QString& portSetting, ModemPort& port);

// The whole dialogue of dialing `numberCell`: find the modem, ask, dial, tell the user to lift
// the handset, hang up.
void dialNumber(std::string_view numberCell, const QString& portSetting, ModemPort& port,
                MessageBoxes& boxes);

}  // namespace qd
