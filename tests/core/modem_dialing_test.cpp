/*
 * Runs the search for a free modem and the dialling of a number against a scripted port and a
 * scripted dialogue. Each test attaches devices by name, makes the call and then compares results
 * or the journal. Port and dialogue write to the same journal, so the order between port
 * operations and what the user is shown can be checked as one sequence. A name without a device
 * stands for a port that does not open.
 */
#include "dialing/modem_dialing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "scripted_modem_port.h"

namespace qd {
namespace {

using test::Journal;
using test::kFreeModem;
using test::ScriptedDevice;

const std::vector<PortName> kPorts{{"Com1", "dev1"}, {"Com2", "dev2"}, {"Com3", "dev3"}};

class ModemDialingTest : public testing::Test {
protected:
    // Declared first because the port and the dialogue are constructed from it, and members are
    // initialised in order of declaration.
    Journal journal;
    test::ScriptedModemPort port{journal};
    test::ScriptedDialogue dialogue{journal};

    std::optional<PortName> find() { return findFreeModem(port, kPorts); }
    void dial(std::string_view cell) { dialNumber(cell, kPorts, port, dialogue); }
};

ModemStatus withLines(bool cts, bool dsr, bool ring, bool carrier) {
    return {cts, dsr, ring, carrier};
}

// Without a value the device still opens, but asking for its status gives nothing.
ScriptedDevice showing(std::optional<ModemStatus> status) {
    ScriptedDevice device;
    device.status = status;
    return device;
}

// Allows exactly one kind of access, so that probing, which opens for reading, and dialling, which
// opens for both, can be made to fail separately.
ScriptedDevice openingOnly(PortAccess access) {
    ScriptedDevice device;
    device.opensForReading = access == PortAccess::Read;
    device.opensForWriting = access == PortAccess::ReadWrite;
    return device;
}

// One result for each write in turn: {true, false} lets the dial command through and fails the
// hang-up.
ScriptedDevice writing(std::deque<bool> results) {
    ScriptedDevice device;
    device.writeResults = std::move(results);
    return device;
}

TEST_F(ModemDialingTest, OnlyAPoweredIdleModemIsFree) {
    struct Case {
        const char* what;
        ModemStatus status;
        bool free;
    };
    const std::vector<Case> cases{
        {"CTS and DSR, quiet", withLines(true, true, false, false), true},
        {"no CTS", withLines(false, true, false, false), false},
        {"no DSR", withLines(true, false, false, false), false},
        {"ringing", withLines(true, true, true, false), false},
        {"carrier", withLines(true, true, false, true), false},
        {"nothing attached", withLines(false, false, false, false), false},
    };
    for (const Case& c : cases) {
        // Only the second port has a device, so the outcome rests on this one status.
        port.devices = {{"dev2", showing(c.status)}};
        EXPECT_EQ(find().has_value(), c.free) << c.what;
    }
}

TEST_F(ModemDialingTest, ProbesEachPortInOrderAndClosesEveryPortItOpened) {
    port.devices = {{"dev1", showing(std::nullopt)},  // no status lines
                    {"dev3", showing(kFreeModem)}};   // dev2 does not exist
    EXPECT_EQ(find(), (PortName{"Com3", "dev3"}));
    // The failed open of dev2 is followed by no close: only a port that did open is closed.
    EXPECT_EQ(journal, (Journal{"open dev1 read", "status", "close", "open dev2 read",
                                "open dev3 read", "status", "close"}));
    EXPECT_FALSE(port.isOpen());
}

TEST_F(ModemDialingTest, TheFirstFreeModemWins) {
    // A default device opens and reports a free modem, so both would do and the order of kPorts
    // decides.
    port.devices = {{"dev2", {}}, {"dev3", {}}};
    EXPECT_EQ(find(), (PortName{"Com2", "dev2"}));
}

TEST_F(ModemDialingTest, NoFreeModemOnAnyPort) {
    // The first modem cannot be opened for reading and is passed over; the second opens but is
    // ringing.
    port.devices = {{"dev1", openingOnly(PortAccess::ReadWrite)},
                    {"dev2", showing(withLines(true, true, true, false))}};
    EXPECT_EQ(find(), std::nullopt);
    EXPECT_FALSE(port.isOpen());

    // Drops the entries of the search above, so the journal below holds those of dialling alone.
    journal.clear();
    dial("123456");
    EXPECT_EQ(journal, (Journal{"open dev1 read", "open dev2 read", "status", "close",
                                "open dev3 read", "failed: no free modem"}));
}

TEST_F(ModemDialingTest, DialsThenHangsUpOnceTheUserHasTheHandset) {
    port.devices = {{"dev2", {}}};
    dial("123456");
    // The probe closes the port before the user is asked, and dialling opens it anew for writing.
    // The user sees the number grouped, the modem gets bare digits. The semicolon returns the
    // modem to command mode after dialling, so that it can take the hang-up command.
    EXPECT_EQ(journal, (Journal{
                           "open dev1 read",
                           "open dev2 read",
                           "status",
                           "close",
                           "confirm: 12-34-56",
                           "open dev2 read-write",
                           "line 9600 8N1",
                           "write ATDP123456;\r\n",
                           "dialled",
                           "write ATH0\r\n",
                           "close",
                       }));
}

TEST_F(ModemDialingTest, NoSendsNothing) {
    port.devices = {{"dev1", {}}};
    dialogue.confirmAnswer = false;
    dial("123456");
    // With the question as the last entry, the port was not opened again after the answer.
    EXPECT_EQ(journal.back(), "confirm: 12-34-56");
    EXPECT_FALSE(port.isOpen());
}

TEST_F(ModemDialingTest, APortThatWillNotOpenForWritingIsNamed) {
    port.devices = {{"dev3", openingOnly(PortAccess::Read)}};
    dial("123456");
    // The message carries the port's display name, not the device name that the journal shows for
    // opening; the count of 1 below rules out a second attempt.
    EXPECT_EQ(journal.back(), "failed: cannot open Com3");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "open dev3 read-write"), 1);
    EXPECT_FALSE(port.isOpen());
}

TEST_F(ModemDialingTest, AFailedDialIsReportedAndThePortClosedWithoutHangingUp) {
    port.devices = {{"dev1", writing({false})}};
    dial("123456");
    // The last three entries leave no room for "dialled" or ATH0 between the failed write and the
    // close.
    const Journal tail(journal.end() - 3, journal.end());
    EXPECT_EQ(tail, (Journal{"write ATDP123456;\r\n", "failed: cannot dial", "close"}));
}

TEST_F(ModemDialingTest, AFailedHangUpIsIgnored) {
    port.devices = {{"dev1", writing({true, false})}};
    dial("123456");
    const Journal tail(journal.end() - 2, journal.end());
    // The close comes straight after the failed write, with no "failed:" entry: the call was
    // already dialled by then.
    EXPECT_EQ(tail, (Journal{"write ATH0\r\n", "close"}));
}

}  // namespace
}  // namespace qd
