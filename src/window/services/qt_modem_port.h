#pragma once

// The modem port on a Qt serial port.

#include <QSerialPort>

#include "dialing/modem_port.h"

namespace qd {

class QtModemPort final : public ModemPort {
public:
    bool open(const std::string& device, PortAccess access) override;
    std::optional<ModemStatus> status() override;
    void setLine(const LineSettings& line) override;
    bool write(std::string_view bytes, std::chrono::milliseconds timeout) override;
    void close() override;

private:
    QSerialPort m_port;
};

}  // namespace qd
