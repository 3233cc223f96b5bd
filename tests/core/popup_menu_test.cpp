/*
 * Checks the decisions behind a popup menu without any window. popupCurrentCell picks the cell to
 * select from the mouse position, popupItems turns a PopupState into enabled flags and a dial
 * caption, and columnWidthsDiffer compares widths on screen with those in a directory header. The
 * menu tests start from a state in which everything is offered and alter it a little at a time, so
 * a lost item can be traced to its cause.
 */
#include "editing/popup_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "search/record_cells.h"
#include "store/cp1251.h"

namespace qd {
namespace {

TEST(PopupCurrentCell, OnlyAListedRowAndAValueColumnUnderTheMouseAreSelected) {
    // Grid of 10 rows, rows 1 and 2 pinned, 3 value columns; current cell (2, 5).
    constexpr CellAddress kCurrent{2, 5};
    struct Case {
        const char* name;
        CellAddress underMouse;
        CellAddress expected;
    };
    for (const Case c : {
             Case{"listed row", {3, 7}, {3, 7}},
             Case{"first data row", {1, 3}, {1, 3}},
             Case{"last row", {1, 9}, {1, 9}},
             Case{"caption row", {3, 0}, {3, 5}},
             Case{"pinned row", {1, 2}, {1, 5}},
             Case{"menu button or F9", {0, 0}, kCurrent},
             Case{"outside the cells", {-1, -1}, kCurrent},
             Case{"locator column", {0, 7}, {2, 7}},
             Case{"past the last column", {4, 7}, {2, 7}},
             Case{"past the last row", {1, 10}, {1, 5}},
         }) {
        // The grid has 10 rows including the caption row, so the last valid row is 9. The caption
        // and the two pinned rows put the first data row at 3, which here equals the number of
        // value columns.
        EXPECT_EQ(popupCurrentCell(kCurrent, c.underMouse, 10, 3, 3), c.expected) << c.name;
    }
}

// The items a popup offers, in menu order; "-N9" when N9 is hidden.
std::string offered(const PopupItems& items) {
    std::string names;
    const auto add = [&names](bool on, const char* name) {
        if (on) {
            names += names.empty() ? "" : " ";
            names += name;
        }
    };
    add(items.dialEnabled, "N3");
    add(items.addEnabled, "N1");
    add(items.deleteEnabled, "N2");
    add(items.copyRowEnabled, "N4");
    add(items.copyResultEnabled, "N9");
    add(!items.copyResultVisible, "-N9");
    add(items.pasteEnabled, "N14");
    add(items.restoreEnabled, "N12");
    add(items.newDirectoryEnabled, "N15");
    add(items.saveWidthsEnabled, "N16");
    add(items.optimiseEnabled, "N17");
    return names;
}

// The numbers sit inside the limits tested below: 238 rows lie between the caption row alone and
// the 1010 at which N9 is still visible, and 1001 changes is the first count that offers N17.
PopupState everythingOffered() {
    PopupState state;
    state.gridVisible = true;
    state.gridRowCount = 238;
    state.rowListed = true;
    state.number = "123456";
    state.clipboardHasText = true;
    state.restoreMarkSet = true;
    state.changeCount = 1001;
    state.columnWidthsChanged = true;
    state.freeModemFound = [] { return true; };
    return state;
}

TEST(PopupItems, EachRuleWithdrawsItsItems) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(PopupState&);
        const char* offered;
    };
    // The pairs around a limit fix where it lies. N17 is missing at 1000 changes and offered at
    // 1001, N12 needs the restore mark and at least one change, and N9 is hidden with 1 row or
    // 1011 but shown with 1010.
    const Case cases[] = {
        {"everything", [](PopupState&) {}, "N3 N1 N2 N4 N9 N14 N12 N15 N16 N17"},
        {"grid hidden during a refill", [](PopupState& s) { s.gridVisible = false; },
         "N1 N14 N12 N15 N16 N17"},  // N9 stays visible but disabled
        {"read-only directory", [](PopupState& s) { s.directoryReadOnly = true; },
         "N3 N4 N9 N15 N16 N17"},
        {"read-only working folder", [](PopupState& s) { s.workingFolderReadOnly = true; },
         "N3 N1 N2 N4 N9 N14 N12 N16 N17"},
        {"empty row of no result",
         [](PopupState& s) {
             s.rowListed = false;
             s.number = "";
         },
         "N1 N4 N9 N14 N12 N15 N16 N17"},
        {"continuation row", [](PopupState& s) { s.rowListed = true; },
         "N3 N1 N2 N4 N9 N14 N12 N15 N16 N17"},
        {"no free modem", [](PopupState& s) { s.freeModemFound = [] { return false; }; },
         "N1 N2 N4 N9 N14 N12 N15 N16 N17"},
        {"clipboard without text", [](PopupState& s) { s.clipboardHasText = false; },
         "N3 N1 N2 N4 N9 N12 N15 N16 N17"},
        {"no restore mark", [](PopupState& s) { s.restoreMarkSet = false; },
         "N3 N1 N2 N4 N9 N14 N15 N16 N17"},
        {"one change", [](PopupState& s) { s.changeCount = 1; }, "N3 N1 N2 N4 N9 N14 N12 N15 N16"},
        {"no change", [](PopupState& s) { s.changeCount = 0; }, "N3 N1 N2 N4 N9 N14 N15 N16"},
        {"exactly 1000 changes", [](PopupState& s) { s.changeCount = 1000; },
         "N3 N1 N2 N4 N9 N14 N12 N15 N16"},
        {"widths as stored", [](PopupState& s) { s.columnWidthsChanged = false; },
         "N3 N1 N2 N4 N9 N14 N12 N15 N17"},
        {"caption row alone", [](PopupState& s) { s.gridRowCount = 1; },
         "N3 N1 N2 N4 N9 -N9 N14 N12 N15 N16 N17"},
        {"1010 rows", [](PopupState& s) { s.gridRowCount = 1010; },
         "N3 N1 N2 N4 N9 N14 N12 N15 N16 N17"},
        {"1011 rows", [](PopupState& s) { s.gridRowCount = 1011; },
         "N3 N1 N2 N4 N9 -N9 N14 N12 N15 N16 N17"},
    };
    for (const Case& c : cases) {
        // Each case alters a state of its own, so a withdrawn item can't carry over into the next
        // case.
        PopupState state = everythingOffered();
        c.change(state);
        EXPECT_EQ(offered(popupItems(state)), c.offered) << c.name;
    }
}

TEST(PopupItems, PortsAreProbedOnlyWhenTheDialItemCouldBeOffered) {
    int probes = 0;
    PopupState state = everythingOffered();
    state.freeModemFound = [&probes] {
        ++probes;
        return true;
    };
    // With the grid hidden or the number empty the dial item is ruled out already, so the modem
    // callback must not run. The grid is shown again before the number is cleared, so that each
    // condition is tried by itself.
    state.gridVisible = false;
    popupItems(state);
    state.gridVisible = true;
    state.number = "";
    popupItems(state);
    EXPECT_EQ(probes, 0);
    state.number = "123456";
    // With both conditions met the callback runs exactly once for one call of popupItems.
    popupItems(state);
    EXPECT_EQ(probes, 1);
    // A missing callback counts as no free modem: the item is disabled and nothing is called.
    state.freeModemFound = nullptr;
    EXPECT_FALSE(popupItems(state).dialEnabled);
}

TEST(DialItemCaption, OnlyASixCharacterNumberIsGrouped) {
    struct Case {
        std::string number;  // Windows-1251
        std::string caption;
    };
    // Six characters are split two by two and other lengths stay as they are. The number has one
    // byte per character while the caption is UTF-8, where the six Cyrillic letters would measure
    // 12 bytes and miss the rule.
    for (const Case& c : {
             Case{"123456", "Набрать номер 12-34-56"},
             Case{"1234567", "Набрать номер 1234567"},
             Case{"12345", "Набрать номер 12345"},
             Case{"", "Набрать номер "},
             // Characters, not UTF-8 bytes, are grouped.
             Case{utf8ToCp1251("АБВГДЕ"), "Набрать номер АБ-ВГ-ДЕ"},
         }) {
        EXPECT_EQ(dialItemCaption(c.number), c.caption);
        // The caption depends on the number alone, so the rest of the state can keep its defaults.
        PopupState state;
        state.number = c.number;
        EXPECT_EQ(popupItems(state).dialCaption, c.caption);
    }
}

TEST(ColumnWidthsDiffer, OnlyColumnsUpToEachTablesColumnCountAreCompared) {
    DirectoryHeader header;
    header.setColumnCount(TableKind::Residential, 3);
    header.setColumnCount(TableKind::Organisation, 2);
    // The sevens stand past the column counts, 3 and 2, and are never put into the header, so a
    // comparison that ran too far would meet them.
    const ColumnWidths residential{40, 120, 90, 7, 7, 7, 7, 7};
    const ColumnWidths organisation{50, 150, 7, 7, 7, 7, 7, 7};
    // Columns count from one in the header and from zero in ColumnWidths.
    for (int column = 1; column <= 3; ++column) {
        header.setColumnWidth(TableKind::Residential, column, residential[column - 1]);
    }
    for (int column = 1; column <= 2; ++column) {
        header.setColumnWidth(TableKind::Organisation, column, organisation[column - 1]);
    }
    EXPECT_FALSE(columnWidthsDiffer(header, residential, organisation))
        << "widths past the column counts are not stored";

    // Index 2 is residential column 3, the last one compared. A difference of one unit is enough,
    // and so is a difference in just one of the tables.
    ColumnWidths wider = residential;
    wider[2] = 91;
    EXPECT_TRUE(columnWidthsDiffer(header, wider, organisation));
    wider = organisation;
    // Index 1 is organisation column 2, the last one compared there. This value is one less than
    // the stored width, so the check works in both directions.
    wider[1] = 149;
    EXPECT_TRUE(columnWidthsDiffer(header, residential, wider));
}

}  // namespace
}  // namespace qd
