/*
 * Checks which commands actionStates offers for given facts about the directory, the grid, the
 * clipboard and the modem. The table tests start from inputs that offer everything, change one
 * situation per case and compare the offered commands, written out as one string, with the
 * expected string. A further pair of tests covers the modem probe: when it is called, and when its
 * failure is reported.
 */
#include "editing/action_state.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "editing/popup_menu.h"

namespace qd {
namespace {

// The commands offered, in popup order; "-N9" when N9 is hidden.
std::string offered(const ActionStates& states) {
    std::string names;
    // Puts a space before every name but the first, so that the result compares exactly with the
    // expected strings.
    const auto add = [&names](bool on, const char* name) {
        if (on) {
            names += names.empty() ? "" : " ";
            names += name;
        }
    };
    add(states.dial, "N3");
    add(states.add, "N1");
    add(states.remove, "N2");
    add(states.copyRow, "N4");
    add(states.copyResult, "N9");
    // Independent of the line above: a grid with its caption row alone gives "N9 -N9", enabled yet
    // hidden, while a hidden grid gives neither, disabled yet visible.
    add(!states.copyResultVisible, "-N9");
    add(states.paste, "N14");
    add(states.save, "N5");
    add(states.restore, "N12");
    add(states.newDirectory, "N15");
    add(states.storeWidths, "N16");
    add(states.optimise, "N17");
    add(states.towns, "N18");
    add(states.chooseDirectory, "TownBox");
    return names;
}

// The starting point of the tests: each case spoils a copy of it. Facts not set here, such as busy
// and the read-only flags, keep their defaults.
ActionInputs everythingOffered() {
    ActionInputs inputs;
    inputs.loaded = true;
    inputs.unsavedChanges = true;
    inputs.gridVisible = true;
    // Well inside the range in which N9 is visible; the cases below try its ends.
    inputs.gridRowCount = 238;
    inputs.currentRecord = true;
    inputs.number = "123456";
    inputs.clipboardHasText = true;
    inputs.restoreMarkSet = true;
    // One more than the 1000 changes at which N17 is still withheld.
    inputs.changeCount = 1001;
    inputs.columnWidthsChanged = true;
    inputs.freeModemFound = [] { return true; };
    return inputs;
}

TEST(ActionStates, EachFactWithdrawsItsCommands) {
    constexpr const char* kAll = "N3 N1 N2 N4 N9 N14 N5 N12 N15 N16 N17 N18 TownBox";
    // The lambdas in the table capture nothing, so each converts to this plain function pointer.
    struct Case {
        const char* name;
        void (*change)(ActionInputs&);
        const char* offered;
    };
    // Limits are tried from both sides. N12 needs at least one change and N17 more than 1000, so 1
    // and 1000 lose only N17, while 0 loses both. N9 is shown at 1010 rows and hidden at 1011.
    // Unknown facts do not all count alike: a clipboard that was not read still offers N14, but a
    // missing modem probe withdraws N3.
    const Case cases[] = {
        {"everything", [](ActionInputs&) {}, kAll},
        {"nothing loaded", [](ActionInputs& s) { s.loaded = false; }, ""},
        {"long work runs", [](ActionInputs& s) { s.busy = true; }, ""},
        {"no unsaved changes", [](ActionInputs& s) { s.unsavedChanges = false; },
         "N3 N1 N2 N4 N9 N14 N12 N15 N16 N17 N18 TownBox"},
        {"grid hidden during a refill", [](ActionInputs& s) { s.gridVisible = false; },
         "N1 N14 N5 N12 N15 N16 N17 N18 TownBox"},  // N9 stays visible but disabled
        {"read-only directory", [](ActionInputs& s) { s.directoryReadOnly = true; },
         "N3 N4 N9 N5 N15 N16 N17 N18 TownBox"},
        // No file: nothing may be written, not even the widths or an optimised base.
        {"copied from a directory server",
         [](ActionInputs& s) {
             // Read-only alone withdraws N1, N2, N14 and N12; shownFromServer takes N5, N16 and
             // N17 as well.
             s.directoryReadOnly = true;
             s.shownFromServer = true;
         },
         "N3 N4 N9 N15 N18 TownBox"},
        {"read-only working folder", [](ActionInputs& s) { s.workingFolderReadOnly = true; },
         "N3 N1 N2 N4 N9 N14 N5 N12 N16 N17 N18 TownBox"},
        {"empty row of no result",
         [](ActionInputs& s) {
             // The missing record withdraws N2, as the continuation row shows by itself; the empty
             // number withdraws N3.
             s.currentRecord = false;
             s.number = "";
         },
         "N1 N4 N9 N14 N5 N12 N15 N16 N17 N18 TownBox"},
        // The continuation row shows no record: there is nothing to ask about.
        {"continuation row", [](ActionInputs& s) { s.currentRecord = false; },
         "N3 N1 N4 N9 N14 N5 N12 N15 N16 N17 N18 TownBox"},
        {"no free modem", [](ActionInputs& s) { s.freeModemFound = [] { return false; }; },
         "N1 N2 N4 N9 N14 N5 N12 N15 N16 N17 N18 TownBox"},
        {"modem not probed", [](ActionInputs& s) { s.freeModemFound = nullptr; },
         "N1 N2 N4 N9 N14 N5 N12 N15 N16 N17 N18 TownBox"},
        {"clipboard without text", [](ActionInputs& s) { s.clipboardHasText = false; },
         "N3 N1 N2 N4 N9 N5 N12 N15 N16 N17 N18 TownBox"},
        {"clipboard not read", [](ActionInputs& s) { s.clipboardHasText.reset(); }, kAll},
        {"no restore mark", [](ActionInputs& s) { s.restoreMarkSet = false; },
         "N3 N1 N2 N4 N9 N14 N5 N15 N16 N17 N18 TownBox"},
        {"one change", [](ActionInputs& s) { s.changeCount = 1; },
         "N3 N1 N2 N4 N9 N14 N5 N12 N15 N16 N18 TownBox"},
        {"no change", [](ActionInputs& s) { s.changeCount = 0; },
         "N3 N1 N2 N4 N9 N14 N5 N15 N16 N18 TownBox"},
        {"exactly 1000 changes", [](ActionInputs& s) { s.changeCount = 1000; },
         "N3 N1 N2 N4 N9 N14 N5 N12 N15 N16 N18 TownBox"},
        {"widths as stored", [](ActionInputs& s) { s.columnWidthsChanged = false; },
         "N3 N1 N2 N4 N9 N14 N5 N12 N15 N17 N18 TownBox"},
        {"caption row alone", [](ActionInputs& s) { s.gridRowCount = 1; },
         "N3 N1 N2 N4 N9 -N9 N14 N5 N12 N15 N16 N17 N18 TownBox"},
        {"1010 rows", [](ActionInputs& s) { s.gridRowCount = 1010; }, kAll},
        {"1011 rows", [](ActionInputs& s) { s.gridRowCount = 1011; },
         "N3 N1 N2 N4 N9 -N9 N14 N5 N12 N15 N16 N17 N18 TownBox"},
    };
    for (const Case& c : cases) {
        // Fresh inputs for each case, so that no change carries over into the next.
        ActionInputs inputs = everythingOffered();
        c.change(inputs);
        EXPECT_EQ(offered(actionStates(inputs)), c.offered) << c.name;
    }
}

// The keyboard's ways to what the mouse does on a grid, and opening a file.
std::string keyboardOffered(const ActionStates& states) {
    std::string names;
    // The names come out in the order of this list, and the expected strings below must follow it.
    for (const auto& [on, name] :
         {std::pair{states.open, "open"}, std::pair{states.contextMenu, "menu"},
          std::pair{states.sortColumn, "sort"}, std::pair{states.pinRow, "pin"},
          std::pair{states.unpinRow, "unpin"}, std::pair{states.carryCell, "carry"},
          std::pair{states.clearSearch, "clear"}, std::pair{states.resizeColumn, "widths"}}) {
        if (on) {
            names += names.empty() ? "" : " ";
            names += name;
        }
    }
    return names;
}

TEST(ActionStates, KeyboardCommandsFollowTheGrid) {
    struct Case {
        const char* name;
        void (*change)(ActionInputs&);
        const char* offered;
    };
    // A hidden grid leaves only the commands that need no row or column. The continuation row
    // cannot be pinned, yet unpin stays, since it depends on the pinned row and not on the current
    // one.
    const Case cases[] = {
        {"one pinned row", [](ActionInputs&) {}, "open menu sort pin unpin carry clear widths"},
        {"nothing pinned", [](ActionInputs& s) { s.pinnedRows = 0; },
         "open menu sort pin carry clear widths"},
        {"grid hidden during a refill", [](ActionInputs& s) { s.gridVisible = false; },
         "open menu clear"},
        {"continuation row", [](ActionInputs& s) { s.currentRecord = false; },
         "open menu sort unpin carry clear widths"},
        // Caption, one pinned row and two listed rows are the fewest that sort.
        {"two listed rows", [](ActionInputs& s) { s.gridRowCount = 4; },
         "open menu sort pin unpin carry clear widths"},
        {"one listed row", [](ActionInputs& s) { s.gridRowCount = 3; },
         "open menu pin unpin carry clear widths"},
        {"long work runs", [](ActionInputs& s) { s.busy = true; }, ""},
    };
    for (const Case& c : cases) {
        ActionInputs inputs = everythingOffered();
        // Set before the case's change, so that "nothing pinned" can put it back to 0.
        inputs.pinnedRows = 1;
        c.change(inputs);
        EXPECT_EQ(keyboardOffered(actionStates(inputs)), c.offered) << c.name;
    }
}

// Counts the calls of the probe: none may happen when another fact already rules out dialling.
TEST(ActionStates, PortsAreProbedOnlyWhenTheDialItemCouldBeOffered) {
    int probes = 0;
    ActionInputs inputs = everythingOffered();
    inputs.freeModemFound = [&probes] {
        ++probes;
        return true;
    };
    // The unary plus turns each lambda into a plain function pointer. Without it the three would
    // have different types and the list's type could not be deduced.
    for (auto withdraw :
         {+[](ActionInputs& s) { s.gridVisible = false; }, +[](ActionInputs& s) { s.number = ""; },
          +[](ActionInputs& s) { s.busy = true; }}) {
        // Only the copy is spoiled, so inputs can still dial below. The copied probe refers to the
        // same counter, so its calls would be counted too.
        ActionInputs withdrawn = inputs;
        withdraw(withdrawn);
        // The result is not needed; the call matters only for whether it probes.
        actionStates(withdrawn);
    }
    EXPECT_EQ(probes, 0);
    EXPECT_TRUE(actionStates(inputs).dial);
    // Checked before the next calls, which may probe again: one evaluation asks the modem exactly
    // once.
    EXPECT_EQ(probes, 1);
    // The number "123456" of the inputs is shown in pairs of digits.
    EXPECT_EQ(actionStates(inputs).dialNumber, "12-34-56");
    EXPECT_FALSE(actionStates(inputs).noFreeModem);
}

// A greyed dial item says why only when the modem was asked and none answered.
TEST(ActionStates, DialItemSaysWhenNoModemAnswered) {
    ActionInputs inputs = everythingOffered();
    inputs.freeModemFound = [] { return false; };
    EXPECT_TRUE(actionStates(inputs).noFreeModem);
    // With no number to dial the modem is not asked, so its absence is not reported, although the
    // probe would still return false.
    inputs.number = "";
    EXPECT_FALSE(actionStates(inputs).noFreeModem);
    // Brings the number back, so that the missing probe is the only reason left.
    inputs = everythingOffered();
    inputs.freeModemFound = nullptr;
    EXPECT_FALSE(actionStates(inputs).noFreeModem);
}

}  // namespace
}  // namespace qd
