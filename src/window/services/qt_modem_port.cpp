#include "window/services/qt_modem_port.h"

#include <QDeadlineTimer>

namespace qd {
namespace {

QSerialPort::Parity qtParity(Parity parity) {
    switch (parity) {
        case Parity::Even:
            return QSerialPort::EvenParity;
        case Parity::Odd:
            return QSerialPort::OddParity;
        case Parity::None:
            break;
    }
    return QSerialPort::NoParity;
}

}  // namespace

bool QtModemPort::open(const std::string& device, PortAccess access) {
    m_port.setPortName(QString::fromStdString(device));
    // Qt opens only existing devices and takes them exclusively (a lock file and TIOCEXCL, or no
    // sharing on Windows); the device is opened without waiting for a carrier.
    return m_port.open(access == PortAccess::Read ? QIODevice::ReadOnly : QIODevice::ReadWrite);
}

std::optional<ModemStatus> QtModemPort::status() {
    m_port.clearError();
    const QSerialPort::PinoutSignals lines = m_port.pinoutSignals();
    if (m_port.error() != QSerialPort::NoError) {
        return std::nullopt;
    }
    return ModemStatus{
        .clearToSend = lines.testFlag(QSerialPort::ClearToSendSignal),
        .dataSetReady = lines.testFlag(QSerialPort::DataSetReadySignal),
        .ring = lines.testFlag(QSerialPort::RingIndicatorSignal),
        .carrier = lines.testFlag(QSerialPort::DataCarrierDetectSignal),
    };
}

void QtModemPort::setLine(const LineSettings& line) {
    m_port.setBaudRate(line.baudRate);
    m_port.setDataBits(static_cast<QSerialPort::DataBits>(line.dataBits));
    m_port.setParity(qtParity(line.parity));
    m_port.setStopBits(line.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
}

bool QtModemPort::write(std::string_view bytes, std::chrono::milliseconds timeout) {
    const auto size = static_cast<qint64>(bytes.size());
    if (m_port.write(bytes.data(), size) != size) {
        return false;
    }
    // Qt writes from its own buffer; the command must have left it before the next step.
    const QDeadlineTimer deadline(timeout);
    while (m_port.bytesToWrite() > 0) {
        if (!m_port.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
            return false;
        }
    }
    return true;
}

void QtModemPort::close() {
    m_port.close();
}

}  // namespace qd
