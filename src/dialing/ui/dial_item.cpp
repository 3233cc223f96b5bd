/*
 * Joins the dialing rules to the window's message boxes and a Qt serial port. Both entry points
 * parse the port setting afresh and use a port object that lives only for the call.
 */
#include "dialing/ui/dial_item.h"

#include <vector>

#include "dialing/modem_dialing.h"
#include "dialing/modem_ports.h"
#include "dialing/ui/qt_modem_port.h"
#include "platform/message_boxes.h"

namespace qd {
namespace {

class BoxDialogue final : public DialDialogue {
public:
    explicit BoxDialogue(MessageBoxes& boxes) : m_boxes(boxes) {}

    void error(std::string_view text) override { m_boxes.error(text); }
    // Compared with No, not Yes, so that every other answer lets the dialing go on.
    bool confirm(std::string_view text) override { return m_boxes.confirm(text) != Answer::No; }
    void information(std::string_view text) override { m_boxes.information(text); }

private:
    MessageBoxes& m_boxes;
};

std::vector<PortName> portsOf(const QString& portSetting) {
    return modemPorts(portSetting.toStdString());
}

}  // namespace

bool freeModemPresent(const QString& portSetting) {
    QtModemPort port;
    // The temporary list lasts until the end of this statement, and the result holds a copy, not a
    // reference into it.
    return findFreeModem(port, portsOf(portSetting)).has_value();
}

void dialNumber(std::string_view numberCell, const QString& portSetting, MessageBoxes& boxes) {
    QtModemPort port;
    BoxDialogue dialogue(boxes);
    dialNumber(numberCell, portsOf(portSetting), port, dialogue);
}

}  // namespace qd
