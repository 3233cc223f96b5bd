/*
 * Checks QtModemPort and the dialling built on it against a pseudo-terminal, so no modem has to be
 * attached. PseudoTerminal owns one side and gives out the device name of the other; a test opens
 * the port on that name, and reads back through received() the bytes the port wrote. The terminal
 * is declared before the port in these tests, so the device exists for as long as the port may use
 * it. On other systems than Unix only the missing device is really tried, and the other slots
 * skip.
 */
#include <QtTest>

#include "dialing/dial_commands.h"
#include "doubles/scripted_message_boxes.h"
#include "window/platform/window_texts.h"
#include "window/services/dial_item.h"
#include "window/services/qt_modem_port.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>
#endif

namespace qd {

#ifdef Q_OS_UNIX
// A pseudo-terminal: the port side is a serial device without modem status lines; the other
// side shows what was written to it.
class PseudoTerminal {
public:
    // The device name may be asked for only after grantpt and unlockpt have succeeded. If a step
    // fails, m_device stays empty, which a test can check before it opens a port. O_NOCTTY keeps
    // the terminal from becoming the controlling one of the test process.
    PseudoTerminal() : m_master(posix_openpt(O_RDWR | O_NOCTTY)) {
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0) {
            m_device = ptsname(m_master);
        }
    }
    ~PseudoTerminal() {
        if (m_master >= 0) {
            ::close(m_master);
        }
    }
    // The destructor closes the descriptor, so a copy would close it a second time.
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& device() const { return m_device; }

    // What has reached the other side, waiting up to `timeoutMs` for the first bytes.
    std::string received(int timeoutMs) const {
        std::string bytes;
        pollfd readable{m_master, POLLIN, 0};
        // Only the wait for the first bytes uses the timeout. After that poll gets 0, so the loop
        // drains what has already arrived and returns without another wait.
        while (poll(&readable, 1, bytes.empty() ? timeoutMs : 0) > 0) {
            char buffer[256];
            const ssize_t count = ::read(m_master, buffer, sizeof buffer);
            // After the port side has closed, poll can go on reporting the hang-up, so an empty or
            // failed read has to end the loop.
            if (count <= 0) {
                break;
            }
            bytes.append(buffer, static_cast<std::size_t>(count));
        }
        return bytes;
    }

private:
    int m_master;
    std::string m_device;
};
#endif

class QtModemPortTest : public QObject {
    Q_OBJECT

private slots:
    void aMissingDeviceDoesNotOpen();
    void aCommandReachesTheDeviceUnchanged();
    void aPortInUseIsNotOpenedAgain();
    void aDeviceWithoutStatusLinesHoldsNoModem();
};

void QtModemPortTest::aMissingDeviceDoesNotOpen() {
    QtModemPort port;
    QVERIFY(!port.open("/dev/qd-no-such-port", PortAccess::Read));
    QVERIFY(!port.open("/dev/qd-no-such-port", PortAccess::ReadWrite));
}

#ifdef Q_OS_UNIX

void QtModemPortTest::aCommandReachesTheDeviceUnchanged() {
    PseudoTerminal terminal;
    QVERIFY(!terminal.device().empty());
    QtModemPort port;
    QVERIFY(port.open(terminal.device(), PortAccess::ReadWrite));
    port.setLine(kDialLine);
    const std::string command = dialCommand("123456");
    QVERIFY(port.write(command, std::chrono::seconds(5)));
    QVERIFY(port.write(kHangUpCommand, std::chrono::seconds(5)));
    port.close();
    // Raw bytes: the line end is not turned into another one on the way.
    QCOMPARE(QByteArray::fromStdString(terminal.received(5000)),
             QByteArray::fromStdString(command + std::string(kHangUpCommand)));
}

void QtModemPortTest::aPortInUseIsNotOpenedAgain() {
    PseudoTerminal terminal;
    QtModemPort first;
    QtModemPort second;
    QVERIFY(first.open(terminal.device(), PortAccess::ReadWrite));
    // Even reading alone is refused while the first port holds the device; the same call succeeds
    // once that port is closed.
    QVERIFY(!second.open(terminal.device(), PortAccess::Read));
    first.close();
    QVERIFY(second.open(terminal.device(), PortAccess::Read));
    second.close();
}

void QtModemPortTest::aDeviceWithoutStatusLinesHoldsNoModem() {
    PseudoTerminal terminal;
    QtModemPort port;
    QVERIFY(port.open(terminal.device(), PortAccess::Read));
    QVERIFY(!port.status().has_value());
    port.close();

    const QString setting = QString::fromStdString(terminal.device());
    QVERIFY(!freeModemPresent(setting, port));
    test::ScriptedMessageBoxes boxes;
    dialNumber("123456", setting, port, boxes);
    const std::vector<test::ShownBox> expected{
        {BoxKind::Error, messages::dialFailure(DialFailure::NoFreeModem, {})}};
    QVERIFY(boxes.shown() == expected);
    // A timeout of 0 is enough: bytes written by dialNumber would have to be there by now, and
    // none may be.
    QVERIFY(terminal.received(0).empty());
}

#else

void QtModemPortTest::aCommandReachesTheDeviceUnchanged() {
    QSKIP("needs a pseudo-terminal");
}
void QtModemPortTest::aPortInUseIsNotOpenedAgain() {
    QSKIP("needs a pseudo-terminal");
}
void QtModemPortTest::aDeviceWithoutStatusLinesHoldsNoModem() {
    QSKIP("needs a pseudo-terminal");
}

#endif

}  // namespace qd

QTEST_GUILESS_MAIN(qd::QtModemPortTest)
#include "qt_modem_port_test.moc"
