/*
 * Joins the dialing code to the window's widgets: the port setting becomes a list of port names,
 * and the dialogue's questions and reports become message boxes.
 */
#include "window/services/dial_item.h"

#include <vector>

#include "dialing/modem_dialing.h"
#include "dialing/modem_ports.h"
#include "window/platform/message_boxes.h"
#include "window/platform/window_texts.h"
#include "window/services/qt_modem_port.h"
#include "window/services/window_services.h"

namespace qd {
namespace {

class BoxDialogue final : public DialDialogue {
public:
    explicit BoxDialogue(MessageBoxes& boxes) : m_boxes(boxes) {}

    void failed(DialFailure failure, std::string_view portName) override {
        m_boxes.error(messages::dialFailure(failure, portName));
    }
    bool confirmDial(std::string_view numberCell) override {
        // Any answer other than No lets the dialing go on, not just an explicit yes.
        return m_boxes.confirm(messages::dialQuestion(numberCell)) != Answer::No;
    }
    void dialled() override { m_boxes.information(messages::kLiftHandset); }

private:
    MessageBoxes& m_boxes;
};

std::vector<PortName> portsOf(const QString& portSetting) {
    return modemPorts(portSetting.toStdString());
}

}  // namespace

// An unset function tests false, so the services may leave it out. The caller owns the port either
// way.
std::unique_ptr<ModemPort> modemPortOf(const WindowServices& services) {
    if (services.modemPort) {
        return services.modemPort();
    }
    return std::make_unique<QtModemPort>();
}

bool freeModemPresent(const QString& portSetting, ModemPort& port) {
    return findFreeModem(port, portsOf(portSetting)).has_value();
}

void dialNumber(std::string_view numberCell, const QString& portSetting, ModemPort& port,
                MessageBoxes& boxes) {
    BoxDialogue dialogue(boxes);
    // The vector and the dialogue select the dialing code's overload, so this is no recursion. The
    // dialogue lives on the stack and serves this one call.
    dialNumber(numberCell, portsOf(portSetting), port, dialogue);
}

}  // namespace qd
