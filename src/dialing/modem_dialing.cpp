/*
 * Runs one dialing attempt over a single port object; a failed step is reported once through the
 * dialogue, while a declined question ends the attempt silently.
 */
#include "dialing/modem_dialing.h"

#include <optional>

#include "dialing/dial_commands.h"

namespace qd {

void dialNumber(std::string_view numberCell, std::span<const PortName> ports, ModemPort& port,
                DialDialogue& dialogue, const DialTimeouts& timeouts) {
    // The probe closes each port it opens, so the chosen one can be reopened for writing below.
    const std::optional<PortName> modem = findFreeModem(port, ports);
    if (!modem) {
        dialogue.failed(DialFailure::NoFreeModem, {});
        return;
    }
    if (!dialogue.confirmDial(numberCell)) {
        return;
    }
    if (!port.open(modem->device, PortAccess::ReadWrite)) {
        dialogue.failed(DialFailure::CannotOpenPort, modem->name);
        return;
    }
    port.setLine(kDialLine);
    if (port.write(dialCommand(numberCell), timeouts.write)) {
        dialogue.dialled();
        port.write(kHangUpCommand, timeouts.write);  // the handset holds the line by now
    } else {
        dialogue.failed(DialFailure::CannotDial, {});
    }
    // Reached after a failed write too, so a later attempt can open the port.
    port.close();
}

}  // namespace qd
