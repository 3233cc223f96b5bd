// The cost of one grid fill as a keystroke in a search edit causes it: the hidden grid gets
// 1000 rows of 8 cells one row at a time (as the all-towns grids copy their cells), or the
// identities of 1000 records whose cells it reads from their table when it paints (as the result
// tables list), is shown and painted once.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "source/local_source.h"
#include "store/cp1251.h"
#include "store/decimal.h"
#include "window/platform/string_grid.h"

namespace {

constexpr int kRows = 1000;
constexpr int kCols = 8;  // the locator and seven fields

// Returns 2 + 6 = 8 texts, which must stay equal to kCols because fill() indexes them by column
// without a check. The first two differ in each row (row 999 gives 999 * 57 + 1 = 56944 and
// 200999), while the six words repeat.
std::vector<std::string> rowTexts(int row) {
    static const std::vector<std::string> kWords = {qd::utf8ToCp1251("Иванов Пётр Сергеевич"),
                                                    qd::utf8ToCp1251("Ленинградская"),
                                                    "12",
                                                    qd::utf8ToCp1251("а"),
                                                    "47",
                                                    qd::utf8ToCp1251("Заречный")};
    std::vector<std::string> texts{qd::zeroPadded7(static_cast<std::uint64_t>(row) * 57 + 1),
                                   std::to_string(200000 + row)};
    texts.insert(texts.end(), kWords.begin(), kWords.end());
    return texts;
}

// A shown window holding the grid, as the main window holds it.
struct GridWindow {
    // Declared before the grid because the grid's initializer takes its address. As the Qt parent
    // it also deletes the grid, so the raw pointer needs no delete.
    QWidget window;
    qd::StringGrid* grid = new qd::StringGrid(&window);
    std::vector<std::vector<std::string>> rows;
    QImage image;

    GridWindow() {
        window.resize(640, 480);
        grid->setGeometry(0, 0, 640, 400);
        grid->setColCount(kCols);
        for (int col = 1; col < kCols; ++col) {
            grid->setColWidth(col, 80);
        }
        // The texts are built ahead of time, so fill() spends its time on the grid and not on
        // making strings.
        for (int row = 0; row < kRows; ++row) {
            rows.push_back(rowTexts(row));
        }
        window.show();
        // Takes the viewport's size and not the grid's, since paint() renders the viewport alone.
        image = QImage(grid->viewport()->size(), QImage::Format_RGB32);
    }

    // Row 0 is left unwritten; the record at index row - 1 goes to grid row `row`, so 1000 records
    // end in 1001 rows. The grid must stay hidden until the last cell is set, or the measured case
    // would no longer be a hidden fill.
    void fill() {
        grid->hide();
        // Drops the rows of the previous iteration, so each fill grows the grid again from 2 rows
        // to 1001.
        grid->setRowCount(2);
        for (int row = 1; row <= kRows; ++row) {
            grid->setRowCount(row + 1);
            const std::vector<std::string>& texts = rows[static_cast<std::size_t>(row - 1)];
            for (int col = 0; col < kCols; ++col) {
                grid->setCell(col, row, texts[static_cast<std::size_t>(col)]);
            }
        }
        grid->show();
    }

    // Draws straight into the image during the call, without waiting for a paint event from an
    // event loop.
    void paint() { grid->viewport()->render(&image); }
};

// The same rows as records of a table, listed by identity.
struct ListedWindow : GridWindow {
    std::shared_ptr<qd::Directory> directory = std::make_shared<qd::Directory>();
    qd::SearchCache cache;
    qd::LocalSource source{directory, qd::TableKind::Residential, cache};
    qd::GridModel model;
    std::vector<qd::RecordId> ids;

    ListedWindow() {
        qd::Table& table = directory->residential;
        table.columnCount = kCols - 1;
        for (int row = 0; row < kRows; ++row) {
            std::string text;
            const std::vector<std::string>& texts = rows[static_cast<std::size_t>(row)];
            for (int col = 1; col < kCols; ++col) {
                text += static_cast<char>(col);
                text += texts[static_cast<std::size_t>(col)];
            }
            text += '\x1F';
            const auto number = static_cast<std::uint32_t>(row + 1);
            ids.push_back({number, static_cast<std::uint32_t>(table.store.append(number, text))});
        }
        model.setColumnCount(kCols);
        model.setSource(&source);
        grid->setModel(model);
    }

    void list() {
        grid->hide();
        model.listRecords(1, ids, false);
        grid->show();
    }
};

void BM_FillHiddenGridShowAndPaint(benchmark::State& state) {
    GridWindow view;
    for (auto _ : state) {
        view.fill();
        view.paint();
    }
    benchmark::DoNotOptimize(view.image.constBits());
}
BENCHMARK(BM_FillHiddenGridShowAndPaint)->Unit(benchmark::kMillisecond);

// Fills once outside the timed loop, so the paint cost stands alone and can be set against the
// combined figure above.
void BM_PaintFilledGrid(benchmark::State& state) {
    GridWindow view;
    view.fill();
    for (auto _ : state) {
        view.paint();
    }
    benchmark::DoNotOptimize(view.image.constBits());
}
BENCHMARK(BM_PaintFilledGrid)->Unit(benchmark::kMillisecond);

void BM_ListIdentitiesShowAndPaint(benchmark::State& state) {
    ListedWindow view;
    for (auto _ : state) {
        view.list();
        view.paint();
    }
    benchmark::DoNotOptimize(view.image.constBits());
}
BENCHMARK(BM_ListIdentitiesShowAndPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin while it is constructed. A
    // platform already named in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Must exist before a benchmark constructs its widgets. It also takes Qt's own options out of
    // argv before the benchmark library parses the rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
