#pragma once

// The main window: the residential and the organisation results on two tabs, the search panels
// of both search modes, the directory chooser, the tool bars, the actions and the grids' popup
// menu. The controls are built in main_window_controls_*.cpp and main_window_actions.cpp; the
// event handlers live beside their subsystem, in the ui/ folders of src/search, src/editing,
// src/selection and src/dialing, one small file per group of handlers.

#include <QColor>
#include <QDir>
#include <QPoint>
#include <QStyle>
#include <QWidget>
#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "app/window_services.h"
#include "search/search_cache.h"
#include "store/directory.h"
#include "store/field_tables.h"
#include "store/saving.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QTabWidget;
class QToolButton;

namespace qd {

class SortedComboBox;
class StringGrid;
struct CellDrawState;
struct GridCell;
struct SearchResults;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The size the controls are placed for.
    static constexpr QSize kDesignSize{614, 344};

    // Start-up: settings, the directory list, the first load, both fills, drops and the file
    // type. Runs once, after construction, with the services the window works with.
    void FormCreate(WindowServices& services);

    // What the window holds, for the program's own checks.
    const Directory* directory() const { return m_directory.get(); }
    const std::string& currentDirectoryName() const { return m_currentName; }
    bool universalSearch() const { return m_universalSearch; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // main_window_actions.cpp
    void buildActions();
    QAction* buildAction(const char* name, const char* caption, const char* hint,
                         QStyle::StandardPixmap icon);
    void buildPopupMenu();
    // main_window_controls_pages.cpp
    void buildPages();
    QWidget* buildTab(TableKind table, StringGrid*& grid, QFrame*& panel);
    StringGrid* buildGrid(QWidget* tab, const char* name);
    QFrame* buildDetailPanel(TableKind table, QWidget* tab);
    // main_window_controls_strip.cpp
    void buildSearchStrip();
    void buildModeButtons();
    void buildChooser();
    // main_window_controls_tools.cpp
    void buildToolPanel();
    QWidget* buildToolBar(QWidget* panel, const char* name, QPoint at);
    QToolButton* addToolButton(QWidget* bar, const char* name, int width, QAction* action);
    // main_window_wiring.cpp: the controls' events to their handlers.
    void connectHandlers();
    bool isSearchEdit(const QLineEdit* edit) const;

    // main_window_lifecycle.cpp
    void FormShow();
    void FormClose(QCloseEvent* event);
    // False when the user wanted the changes saved and the save failed: the switch must not go on.
    bool savePrompt();
    void saveChanges();
    void applySearchPanels();
    // main_window_loading.cpp: the window side of loading the current directory.
    bool loadCurrentDirectory();
    std::filesystem::path currentFilePath() const;
    void settleMissingFile();
    void showLoadedDirectory(std::unique_ptr<Directory> loaded);
    void placeDetailEdits(TableKind table);
    void prepareGrid(TableKind table);
    void applyDirectoryReadOnly(bool readOnly);
    [[noreturn]] void endProgram();

    // main_window_upkeep.cpp
    void N12Click();
    void AcOptimizeExecute();
    void AcSaveWideExecute();
    void N15Click();

    // search/ui/grid_fill.cpp
    void FillResidentialGrid() { fillGrid(TableKind::Residential); }
    void FillOrganisationGrid() { fillGrid(TableKind::Organisation); }
    void fillGrid(TableKind table);
    bool fillPasses(TableKind table, const Directory& walked, std::string& numberText, int& listed);
    void startPass(TableKind table);
    std::string searchPattern(TableKind table, std::string& numberText);
    int listResults(TableKind table, const Table& records, const SearchResults& results);
    static void listRecord(StringGrid& g, const Table& records, int row, std::uint32_t position);
    void completeFill(TableKind table, int listed, const std::string& numberText);
    void handOverNumber(TableKind table, int listed, const std::string& numberText);
    void UpdateCounter();
    // search/ui/search_panel.cpp
    void HChange() { FillResidentialGrid(); }
    void OChange() { FillOrganisationGrid(); }
    void FullEdChange();
    void HnumbEdDblClick(QLineEdit* edit);
    void SpeedButton6Click();
    void Label12DblClick();
    void Label12Hover(bool inside);
    void HomePageChange();
    bool FormKeyDown(const QKeyEvent& key);
    void focusSearchInput();
    void carryEdit(TableKind to, std::size_t toField, std::size_t fromField);
    void setEditQuietly(QLineEdit* edit, const QString& text);
    // search/ui/grid_appearance.cpp
    void ApplyContrast(int level);
    void N11Click();
    void applyGridLines();
    void TBDrawCell(const StringGrid& grid, QPainter& painter, GridCell cell, const QRect& rect,
                    CellDrawState state);
    void openMenuFromKeyboard();
    void SpeedButton2Click();
    // search/ui/column_sort.cpp
    void gridMouseDown(StringGrid* grid, Qt::MouseButton button, Qt::MouseButtons buttons,
                       Qt::KeyboardModifiers modifiers, QPoint pos);
    void SortByColumn(int column);
    // search/ui/popup_refresh.cpp
    void PopupMenu1Popup();
    void N3Click();
    QAction* menuItem(const char* name) const;
    static ColumnWidths gridWidths(const StringGrid* g);
    // editing/ui/cell_editing.cpp
    void gridSetEditText(TableKind table, int column, int row, const std::string& text);
    void gridSelectCell(TableKind table, int column, int row);
    void gridKeyPress(TableKind table, int key);
    void gridDoubleClick(TableKind table);
    // editing/ui/record_commands.cpp
    void SpeedButton4Click();
    void SpeedButton5Click();
    void N4Click();
    void N9Click();
    void N14Click();
    // selection/ui/directory_switching.cpp
    void startupSelection();
    void TownBoxExit();
    void TownBoxChange();
    void droppedFile(const QString& path);
    void addEntry(const std::string& entry);
    void selectEntry(int index);
    std::string selectedEntry() const;
    void registerFileType();

    // Helpers shared by the handlers.
    TableKind activeTable() const;
    // Shows the tab of a table as the program does it, without the user's tab-change handling.
    void activateTab(TableKind table);
    StringGrid* grid(TableKind table) const;
    QLineEdit* detailEdit(TableKind table, std::size_t field) const;
    SearchCache& cache(TableKind table);
    void emptyCaches();

    QTabWidget* m_homePage = nullptr;
    StringGrid* m_homeTB = nullptr;
    StringGrid* m_orgTb = nullptr;
    QFrame* m_panel2 = nullptr;  // residential detail search
    QFrame* m_panel1 = nullptr;  // organisation detail search
    // Detail-search labels and edits per table, in field order.
    std::array<std::array<QLabel*, kMaxFields>, 2> m_detailLabels{};
    std::array<std::array<QLineEdit*, kMaxFields>, 2> m_detailEdits{};

    QFrame* m_panel6 = nullptr;  // universal search strip
    QLineEdit* m_fullEd = nullptr;
    QFrame* m_panel9 = nullptr;   // holds the switch to universal search
    QFrame* m_panel10 = nullptr;  // holds the switch to detailed search
    SortedComboBox* m_townBox = nullptr;
    QLabel* m_label12 = nullptr;           // counter
    QLabel* m_label14 = nullptr;           // its caption
    QString m_counterHint;                 // shown only when the limit was passed
    QToolButton* m_toolButton3 = nullptr;  // menu button

    QAction* m_acSave = nullptr;
    QAction* m_acAdd = nullptr;
    QAction* m_acDelete = nullptr;
    QAction* m_acCopy = nullptr;
    QAction* m_acPaste = nullptr;
    QAction* m_acSaveWide = nullptr;
    QAction* m_acOptimize = nullptr;
    QAction* m_acHelp = nullptr;
    QAction* m_acExit = nullptr;
    QMenu* m_popupMenu1 = nullptr;
    QAction* m_n10 = nullptr;
    QAction* m_n11 = nullptr;

    WindowServices* m_services = nullptr;

    // The loaded directory. Shared, so that a fill that yields while another directory is
    // loaded still holds the store it walks.
    std::shared_ptr<Directory> m_directory;
    std::array<SearchCache, 2> m_caches;
    std::array<int, 2> m_firstDataRow{1, 1};

    // Folders and names of the directories.
    QDir m_workingFolder;
    bool m_workingFolderReadOnly = false;
    std::string m_currentName;   // UTF-8 path without ".qd", relative to the working folder
    std::string m_previousName;  // the one current before the last switch
    bool m_directoryReadOnly = false;
    bool m_switching = false;

    // Search state.
    bool m_universalSearch = true;
    bool m_quietUpdate = false;
    bool m_fillInProgress = false;
    bool m_refillRequest = false;
    bool m_closing = false;
    // Text of each grid's current cell after the last fill.
    std::array<std::string, 2> m_savedCellText;

    // Grid appearance.
    QColor m_baseColour;
    QColor m_alternateColour;
    int m_contrast = 3;
    bool m_zebra = false;

    // Last press on either grid.
    QPoint m_lastGridMousePos;
    Qt::KeyboardModifiers m_lastGridModifiers;
    Qt::MouseButtons m_lastGridButtons;
};

}  // namespace qd
