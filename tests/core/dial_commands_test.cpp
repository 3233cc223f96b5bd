/*
 * Feeds tables of input to the functions that build the modem command, the number shown in the
 * question and the list of ports, and compares the exact text. The expected values fix the byte
 * layout, so the 20-byte limits and the line end are part of what is tested. Rows are checked with
 * EXPECT, so one wrong row does not hide the others.
 */
#include "dialing/dial_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dialing/modem_ports.h"
#include "dialing/number_grouping.h"

namespace qd {
namespace {

struct DialCase {
    const char* what;
    std::string_view cell;  // Windows-1251
    std::string_view command;
};

// The filter looks at single characters, not at words: "123\r\nATZ\r" keeps 1, 2, 3 and the T of
// ATZ, because T is a dial letter. An empty result still gives a complete command.
TEST(DialCommandTest, CarriesOnlyTheDialCharactersOfTheCell) {
    const std::vector<DialCase> cases{
        {"digits", "2345678", "ATDP2345678;\r\n"},
        {"spaces, dashes, brackets", "(812) 12-34-567", "ATDP8121234567;\r\n"},
        {"dial symbols", "*#,+", "ATDP*#,+;\r\n"},
        {"dial letters", "9W8P7T6w5p4t", "ATDP9W8P7T6w5p4t;\r\n"},
        {"line break ends no command", "123\r\nATZ\r", "ATDP123T;\r\n"},
        {"';' ends no dial string", "123;H1;&F", "ATDP1231;\r\n"},
        {"other letters", "12ABC3", "ATDP123;\r\n"},
        // Cyrillic Р and Т look like the dial letters but are not.
        {"Cyrillic", "\xD0\xD2 45-67 \xE4\xEE\xE1.", "ATDP4567;\r\n"},
        {"nothing to dial", "\xED\xE5\xF2", "ATDP;\r\n"},
    };
    for (const DialCase& c : cases) {
        EXPECT_EQ(dialCommand(c.cell), c.command) << c.what;
    }
}

// "ATDP" takes 4 bytes and ";\r\n" takes 3, so 13 of the 20 bytes are left for the number. A 14th
// digit pushes out the \n, a 15th the \r, a 16th the semicolon, and later digits are dropped
// themselves.
TEST(DialCommandTest, ALongNumberIsCutToTwentyBytesLosingItsLineEndFirst) {
    const std::vector<DialCase> cases{
        {"13 digits fit", "1234567890123", "ATDP1234567890123;\r\n"},
        {"14 digits", "12345678901234", "ATDP12345678901234;\r"},
        {"15 digits", "123456789012345", "ATDP123456789012345;"},
        {"20 digits", "12345678901234567890", "ATDP1234567890123456"},
        // The cut counts dial characters only.
        {"dashes do not count", "1-2-3-4-5-6-7-8-9-0-1-2-3", "ATDP1234567890123;\r\n"},
    };
    for (const DialCase& c : cases) {
        EXPECT_EQ(dialCommand(c.cell), c.command) << c.what;
    }
}

// The second position counts the first dash: "123456" becomes "12-3456", then "12-34-56". A text
// too short gets its dashes at the end, blanks count as characters, and the result stops at 20.
TEST(QuestionNumberTest, DashesInFrontOfTheThirdAndSixthCharacter) {
    const std::vector<std::pair<std::string_view, std::string_view>> cases{
        {"123456", "12-34-56"},
        {"1234567", "12-34-567"},
        {"1234", "12-34-"},
        {"12", "12--"},
        {"", "--"},
        {"12345678901234567890123", "12-34-56789012345678"},
        {"12 345", "12- 3-45"},
    };
    for (const auto& [cell, shown] : cases) {
        EXPECT_EQ(questionNumber(cell), shown) << cell;
    }
}

TEST(ModemPortsTest, ComOneToFourByDefault) {
#ifdef _WIN32
    const std::vector<PortName> expected{
        {"Com1", "COM1"}, {"Com2", "COM2"}, {"Com3", "COM3"}, {"Com4", "COM4"}};
#else
    const std::vector<PortName> expected{{"Com1", "/dev/ttyS0"},
                                         {"Com2", "/dev/ttyS1"},
                                         {"Com3", "/dev/ttyS2"},
                                         {"Com4", "/dev/ttyS3"}};
#endif
    EXPECT_EQ(modemPorts(""), expected);
    EXPECT_EQ(modemPorts(" ; ,\t"), expected) << "a setting that lists nothing";
}

TEST(ModemPortsTest, ASettingListsItsDevicesInItsOrder) {
    const std::vector<PortName> expected{{"/dev/ttyACM0", "/dev/ttyACM0"},
                                         {"/dev/ttyUSB1", "/dev/ttyUSB1"},
                                         {"/dev/ttyS0", "/dev/ttyS0"}};
    EXPECT_EQ(modemPorts("/dev/ttyACM0;/dev/ttyUSB1;/dev/ttyS0"), expected);
    // Semicolon, comma, blank and newline all separate devices, and empty pieces between them add
    // no port.
    EXPECT_EQ(modemPorts(" /dev/ttyACM0, /dev/ttyUSB1\n/dev/ttyS0; "), expected);
}

}  // namespace
}  // namespace qd
