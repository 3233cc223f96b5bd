#pragma once

// A serial port as the dialing needs it: exclusive open, the modem status lines, the line
// settings, writing and closing. The window uses a Qt serial port; tests use a scripted one.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace qd {

enum class PortAccess { Read, ReadWrite };

// The status lines a modem drives.
struct ModemStatus {
    bool clearToSend = false;
    bool dataSetReady = false;
    bool ring = false;
    bool carrier = false;  // receive line signal detect
};

enum class Parity { None, Even, Odd };

struct LineSettings {
    int baudRate = 0;
    int dataBits = 0;
    Parity parity = Parity::None;
    int stopBits = 0;
};

// One device at a time; open() after close() may name another device.
class ModemPort {
public:
    virtual ~ModemPort() = default;

    // Opens an existing device without sharing it; false when it is missing, busy or refused.
    // Never waits on the modem.
    virtual bool open(const std::string& device, PortAccess access) = 0;
    // Empty when the device cannot report its status lines.
    virtual std::optional<ModemStatus> status() = 0;
    // Best effort: the dialing goes on whatever the device accepts.
    virtual void setLine(const LineSettings& line) = 0;
    // True when all of `bytes` left the port within `timeout`.
    virtual bool write(std::string_view bytes, std::chrono::milliseconds timeout) = 0;
    virtual void close() = 0;
};

}  // namespace qd
