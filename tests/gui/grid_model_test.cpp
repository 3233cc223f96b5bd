// The rows of a result grid as a model, without a widget: identities listed, cells read from the
// record source when asked, the rows' identities kept through sorts and edits.

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "editing/double_click.h"
#include "search/record_cells.h"
#include "source/cell_edit.h"
#include "source/local_source.h"
#include "test_files.h"
#include "window/platform/grid_model.h"
#include "window/platform/grid_model_rows.h"

using namespace qd;

namespace {

constexpr int kColumns = 3;
constexpr int kStreet = 3;
const std::string kMore(kContinuationCell);

// Records 1, 2 and 3 of a residential table; the grid shows a caption row and one pinned row.
struct Listing {
    Listing() {
        table().columnCount = kColumns;
        for (const auto& [number, name] : std::vector<std::pair<std::uint32_t, std::string>>{
                 {1, "Alpha"}, {2, "Beta"}, {3, "Gamma"}}) {
            const std::size_t position = table().store.append(
                number, test::recordText({"00000" + std::to_string(number), name, "Main"}));
            ids.push_back({number, static_cast<std::uint32_t>(position)});
        }
        rows.setColumnCount(kColumns + 1);
        rows.setSource(&source);
        rows.setRowCount(2);
        rows.setCell(1, 0, "Number");
        rows.setCell(1, 1, "pinned");
    }

    Table& table() { return directory->residential; }

    // Each row as "number:" and its cells 1..3 joined by '|'; rows without a record show "-:".
    std::vector<std::string> shown() const {
        std::vector<std::string> lines;
        for (int row = 0; row < rows.rowCount(); ++row) {
            const auto id = rows.record(row);
            std::string line = id ? std::to_string(id->number) + ":" : "-:";
            for (int column = 1; column <= kColumns; ++column) {
                line += std::string(rows.cell(column, row)) + (column < kColumns ? "|" : "");
            }
            lines.push_back(line);
        }
        return lines;
    }

    // True when every row's hint is where its record lies.
    bool hintsFit() {
        for (int row = 0; row < rows.rowCount(); ++row) {
            const auto id = rows.record(row);
            const auto record = id ? table().store.recordAt(id->hint) : std::nullopt;
            if (id && (!record || record->number != id->number)) {
                return false;
            }
        }
        return true;
    }

    std::shared_ptr<Directory> directory = std::make_shared<Directory>();
    SearchCache cache;
    LocalSource source{directory, TableKind::Residential, cache,
                       [this] { return &directory->residential; }};
    GridModel rows;
    std::vector<RecordId> ids;
};

}  // namespace

class GridModelTest : public QObject {
    Q_OBJECT

private slots:
    void listsIdentitiesUnderThePinnedRows() {
        struct Case {
            const char* name;
            std::vector<int> listed;  // indexes into the records
            bool more;
            std::vector<std::string> shown;
        };
        const std::vector<Case> cases{
            {"three records",
             {2, 0, 1},
             false,
             {"-:Number||", "-:pinned||", "3:000003|Gamma|Main", "1:000001|Alpha|Main",
              "2:000002|Beta|Main"}},
            {"the limit and the continuation row",
             {0, 1},
             true,
             {"-:Number||", "-:pinned||", "1:000001|Alpha|Main", "2:000002|Beta|Main",
              "-:" + kMore + "|" + kMore + "|" + kMore}},
            {"no record: one empty row", {}, false, {"-:Number||", "-:pinned||", "-:||"}},
        };
        for (const Case& c : cases) {
            Listing listing;
            std::vector<RecordId> listed;
            for (const int index : c.listed) {
                listed.push_back(listing.ids[static_cast<std::size_t>(index)]);
            }
            listing.rows.listRecords(2, listed, c.more);
            QVERIFY2(listing.shown() == c.shown, c.name);
        }
    }

    // Nothing is copied per fill: a change of a listed record shows without listing anew.
    void cellsAreReadFromTheRecordWhenShown() {
        Listing listing;
        listing.rows.listRecords(2, listing.ids, false);
        QVERIFY(listing.source.editCell(listing.ids[1], 2, "Bravo").applied);
        QCOMPARE(listing.rows.cell(2, 3), std::string_view("Bravo"));
        QCOMPARE(listing.rows.data(listing.rows.index(3, 2), Qt::DisplayRole).toString(),
                 QString("Bravo"));
    }

    void sortKeepsTheCurrentRecordAndTheRowsAfter() {
        Listing listing;
        listing.rows.listRecords(2, listing.ids, true);
        const RecordId current = *listing.rows.record(3);  // Beta
        listing.rows.reorder(2,
                             std::vector<RecordId>{listing.ids[2], listing.ids[1], listing.ids[0]});
        QCOMPARE(listing.rows.rowOf(current), std::optional<int>(3));
        listing.rows.reorder(2,
                             std::vector<RecordId>{listing.ids[1], listing.ids[2], listing.ids[0]});
        QCOMPARE(listing.rows.rowOf(current), std::optional<int>(2));
        QCOMPARE(listing.shown().back(), "-:" + kMore + "|" + kMore + "|" + kMore);
        QCOMPARE(listing.rows.rowOf({9, 0}), std::optional<int>());
    }

    // The record listed last in store order grows and shrinks; the rows of the records behind it
    // keep their identities, their hints follow, and no row is listed anew.
    void editThatMovesLaterRecordsKeepsEveryRowsIdentity() {
        Listing listing;
        listing.rows.listRecords(
            2, std::vector<RecordId>{listing.ids[2], listing.ids[0], listing.ids[1]}, true);
        GridModelRows rows(listing.rows);
        QSignalSpy resets(&listing.rows, &QAbstractItemModel::modelReset);
        const std::vector<std::string> before = listing.shown();
        for (const std::string typed : {"Main Street", "M", ""}) {
            listing.rows.setCell(kStreet, 3, typed);
            QVERIFY(writeEditedCell(listing.source, rows, kStreet, 3, typed));
            QVERIFY2(listing.hintsFit(), typed.c_str());
            std::vector<std::string> expected = before;
            expected[3] = "1:000001|Alpha|" + typed;
            QVERIFY2(listing.shown() == expected, typed.c_str());
        }
        QCOMPARE(resets.count(), 0);
    }

    // While long work changes the records on another thread the rows read none of them, and show
    // what they showed; with the source back they read the records again.
    void heldRowsReadNothingUntilTheSourceIsBack() {
        Listing listing;
        listing.rows.listRecords(2, listing.ids, false);
        listing.rows.setCell(3, 2, "typed");  // written into the row, kept either way
        const std::vector<std::string> before = listing.shown();
        QSignalSpy reset(&listing.rows, &QAbstractItemModel::modelReset);
        listing.rows.holdShownCells();
        QCOMPARE(reset.count(), 0);     // nothing to repaint
        listing.table().store.clear();  // what a reader must not see half done
        QVERIFY(listing.shown() == before);
        QVERIFY(listing.source.addRecord());  // the store anew, as a load would leave it
        listing.rows.setSource(&listing.source);
        QVERIFY(listing.shown() != before);
        QCOMPARE(listing.rows.cell(3, 2), std::string_view("typed"));
    }

    // A pinned row is a copy of the cells and names no record: it stays as it was pinned.
    void pinnedCopyKeepsItsCellsWhenTheRecordChanges() {
        Listing listing;
        listing.rows.setRowCount(1);
        listing.rows.listRecords(1, listing.ids, false);
        GridModelRows rows(listing.rows);
        const PinnedLayout layout = pinOrUnpin(rows, kColumns, 1, 2, -1);
        QCOMPARE(layout.firstDataRow, 2);
        QVERIFY(!listing.rows.record(1));
        QVERIFY(listing.source.editCell(listing.ids[1], 2, "Bravo").applied);
        QVERIFY(listing.shown() ==
                (std::vector<std::string>{"-:Number||", "-:000002|Beta|Main", "1:000001|Alpha|Main",
                                          "2:000002|Bravo|Main", "3:000003|Gamma|Main"}));
    }
};

QTEST_APPLESS_MAIN(GridModelTest)
#include "grid_model_test.moc"
