#pragma once

// A modem port for tests: devices are scripted, and every call is written to a journal shared
// with the boxes of the dialogue, so that a test sees one sequence of what happened.

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dialing/modem_dialing.h"
#include "dialing/modem_port.h"
#include "dialing/number_grouping.h"

namespace qd::test {

using Journal = std::vector<std::string>;

// What a scripted device reports unless the test sets another status.
inline constexpr ModemStatus kFreeModem{true, true, false, false};

struct ScriptedDevice {
    bool opensForReading = true;
    bool opensForWriting = true;
    // Set to nullopt to script a status query that fails on an open port.
    std::optional<ModemStatus> status = kFreeModem;
    std::deque<bool> writeResults;  // true for each write beyond the script
};

class ScriptedModemPort final : public ModemPort {
public:
    // The journal is held by reference and must outlive the port.
    explicit ScriptedModemPort(Journal& journal) : m_journal(journal) {}

    // An open port points into this map, so its entry must not be erased until it is closed.
    std::map<std::string, ScriptedDevice> devices;  // a device not listed does not exist

    bool isOpen() const { return m_open != nullptr; }

    bool open(const std::string& device, PortAccess access) override {
        EXPECT_FALSE(isOpen()) << "opening " << device << " while another port is open";
        const bool reading = access == PortAccess::Read;
        // Noted before the lookup, so attempts that fail appear in the journal too.
        m_journal.push_back("open " + device + (reading ? " read" : " read-write"));
        const auto found = devices.find(device);
        if (found == devices.end() ||
            !(reading ? found->second.opensForReading : found->second.opensForWriting)) {
            return false;
        }
        m_open = &found->second;
        return true;
    }
    std::optional<ModemStatus> status() override {
        m_journal.push_back("status");
        EXPECT_TRUE(isOpen()) << "status of a port that is not open";
        return isOpen() ? m_open->status : std::nullopt;
    }
    void setLine(const LineSettings& line) override {
        EXPECT_TRUE(isOpen()) << "setting the line of a port that is not open";
        m_journal.push_back(
            "line " + std::to_string(line.baudRate) + " " + std::to_string(line.dataBits) +
            (line.parity == Parity::None ? "N" : "parity") + std::to_string(line.stopBits));
    }
    // The timeout is ignored. A write scripted to fail is still in the journal, and its result is
    // used up.
    bool write(std::string_view bytes, std::chrono::milliseconds) override {
        m_journal.push_back("write " + std::string(bytes));
        EXPECT_TRUE(isOpen()) << "writing to a port that is not open";
        if (!isOpen()) {
            return false;
        }
        std::deque<bool>& results = m_open->writeResults;
        if (results.empty()) {
            return true;
        }
        const bool result = results.front();
        results.pop_front();
        return result;
    }
    void close() override {
        EXPECT_TRUE(isOpen()) << "closing a port that is not open";
        m_journal.push_back("close");
        m_open = nullptr;
    }

private:
    Journal& m_journal;
    // Points to the open entry of `devices`; null means closed.
    ScriptedDevice* m_open = nullptr;
};

// Boxes go to the journal as "failed: no free modem", "failed: cannot open Com3", "failed:
// cannot dial", "confirm: 12-34-56" (the number as the question shows it) and "dialled".
class ScriptedDialogue final : public DialDialogue {
public:
    explicit ScriptedDialogue(Journal& journal) : m_journal(journal) {}

    // Returned for each confirmation until the test changes it.
    bool confirmAnswer = true;

    void failed(DialFailure failure, std::string_view portName) override {
        switch (failure) {
            case DialFailure::NoFreeModem:
                m_journal.push_back("failed: no free modem");
                return;
            case DialFailure::CannotOpenPort:
                m_journal.push_back("failed: cannot open " + std::string(portName));
                return;
            case DialFailure::CannotDial:
                m_journal.push_back("failed: cannot dial");
                return;
        }
    }
    bool confirmDial(std::string_view numberCell) override {
        m_journal.push_back("confirm: " + questionNumber(numberCell));
        return confirmAnswer;
    }
    void dialled() override { m_journal.push_back("dialled"); }

private:
    Journal& m_journal;
};

}  // namespace qd::test
