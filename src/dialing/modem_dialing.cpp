/*
 * Runs one dialing attempt from the search for a modem to the hang-up. A failed step ends in an
 * error box, a refusal in silence.
 */
#include "dialing/modem_dialing.h"

#include <optional>

#include "dialing/dial_commands.h"
#include "dialing/dial_messages.h"

namespace qd {

void dialNumber(std::string_view numberCell, std::span<const PortName> ports, ModemPort& port,
                DialDialogue& dialogue, const DialTimeouts& timeouts) {
    const std::optional<PortName> modem = findFreeModem(port, ports);
    if (!modem) {
        dialogue.error(messages::kNoFreeModem);
        return;
    }
    if (!dialogue.confirm(messages::dialQuestion(numberCell))) {
        return;
    }
    // The search has closed the port again, so it is opened anew, now for writing, and this can
    // still fail.
    if (!port.open(modem->device, PortAccess::ReadWrite)) {
        dialogue.error(messages::cannotOpenPort(modem->name));
        return;
    }
    port.setLine(kDialLine);
    if (port.write(dialCommand(numberCell), timeouts.write)) {
        // Blocks until the user closes the box, which holds back the hang-up.
        dialogue.information(messages::kLiftHandset);
        port.write(kHangUpCommand, timeouts.write);  // the handset holds the line by now
    } else {
        dialogue.error(messages::kCannotDial);
    }
    port.close();
}

}  // namespace qd
