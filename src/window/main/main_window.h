#pragma once

// The main window: the residential and the organisation results on two tabs, the search panels
// of both search modes, the directory chooser, the tool bars, the actions and the grids' popup
// menu. It builds the controls and leads their events to the objects that own the state: the
// directory session (the loaded directory and its unsaved changes) and one result table per tab.
//
// Object names, kept from the program's first form because tests and settings use them:
//   Form1 this window             HomePage the tabs          HomeTB, OrgTb the result grids
//   Panel2, Panel1 detail search  Panel6, FullEd search line TownBox the directory chooser
//   Panel9, Panel10 mode buttons  Label12 the counter        ToolButton3 the menu button
//   PopupMenu1 the grids' menu    N1..N17 its items          Ac... the actions

#include <QColor>
#include <QPoint>
#include <QPointer>
#include <QStyle>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editing/action_state.h"
#include "selection/window_geometry.h"
#include "store/directory.h"
#include "store/field_tables.h"
#include "window/directory/directory_chooser.h"
#include "window/services/window_services.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QTimer;
class QToolButton;

namespace qd {

class DirectorySession;
class PageTabs;
class ResultTable;
class SearchController;
class TownListModel;
class StringGrid;
class TownsWindow;
class WindowActions;
struct CellDrawState;
struct GridCell;

class MainWindow : public QWidget, private DirectoryChooser {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The size the controls are placed for, in the design's pixels; the window grows them with
    // the desktop's face (formScale).
    static constexpr QSize kDesignSize{614, 344};

    // Start-up: settings, the directory list and the first load, which runs in the background
    // under a splash; once a directory is shown, the window's place, both fills, drops, the file
    // type and startedUp. Runs once, after construction, with the services the window works
    // with. When no directory loads, the services end the program and startedUp never comes.
    void start(WindowServices& services);
    // True once the start-up has shown a directory: the window may be shown.
    bool hasStarted() const { return m_started; }

    // What the window holds, for the program's own checks.
    const Directory* directory() const;
    const std::string& currentDirectoryName() const;
    bool universalSearch() const;
    // True while a search of either table goes on past its first slice.
    bool fillRunning() const;
    // True while long work (a load, a switch, a save, a restore, an optimisation, storing the
    // widths, a paste) runs off the window's thread.
    bool busy() const;

signals:
    void startedUp();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Design geometry in the window's face.
    int scaled(int pixels) const;
    QRect scaled(const QRect& rect) const;
    QSize designSize() const;

    // window_placement.cpp
    void applyMinimumSize();
    void placeAtStart(const std::optional<Box>& lastPlace);
    Box place() const;
    void placeBesideThis(QWidget& other) const;

    // main_window_controls_pages.cpp
    void buildPages();
    void fitTabRowUnderStrip();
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
    // For a few seconds after a save the counter's caption says that the changes were saved.
    void showSavedNote();
    // main_window_wiring.cpp: the controls' events to the objects that act on them.
    void buildResultTables();
    void connectHandlers();
    void connectGrid(ResultTable& table);
    bool isSearchEdit(const QLineEdit* edit) const;
    bool isWindowCommandKey(const QKeyEvent& key) const;

    // window_keys.cpp
    void buildWindowShortcuts();
    bool moveOnEnter(QObject* watched, const QKeyEvent& key);
    void connectKeyboardCommands();
    void openPopupAtCurrentCell();
    void pinOrUnpin(int pinnedRow);
    void resizeCurrentColumn(int delta);
    void chooseFileToOpen();

    // grid_appearance.cpp
    void showOnTheButtonFace(StringGrid& grid) const;
    void followPalette();
    void applyContrast(int level);
    void toggleRowColours();
    void applyGridLines();
    void drawCell(const StringGrid& grid, QPainter& painter, GridCell cell, const QRect& rect,
                  CellDrawState state);
    void openMenuFromKeyboard();
    void showInformation();
    void gridMouseDown(ResultTable& table, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                       QPoint pos);

    // action_state_update.cpp: every command offered as the window's state allows, decided
    // afresh whenever that state changes.
    ActionInputs actionInputs() const;
    void updateActionState();
    // The popup also reads the clipboard and probes the modem as it opens.
    void refreshPopupMenu();
    void dialCurrentNumber();

    // directory_switching.cpp
    void startupSelection();
    // The entries tried at start-up in their order, the first under the name the start-up
    // selection gave it, and where the window goes once one has loaded.
    struct StartupPlan {
        std::vector<std::string> entries;
        std::string firstName;
        std::optional<Box> place;
    };
    void openAtStartup(const std::optional<Box>& place);
    void openListedAtStartup(StartupPlan plan, std::size_t attempt);
    void finishStartup(const std::optional<Box>& place);
    // Nothing could be loaded: the program cannot work.
    void endStartup();
    void switchToChosenDirectory(bool reloadCurrent = false,
                                 std::function<void(bool)> switched = {});
    void chooserChanged();
    void droppedFile(const QString& path);
    void showLoadedDirectory();
    void showChooserChoice();
    void restoreDirectory();
    void optimiseDirectory();
    void storeColumnWidths();
    void createDirectory();
    void registerFileType();
    std::string selectedEntry() const;
    void selectEntry(int index);
    // DirectoryChooser, for the session.
    int entryCount() const override;
    void addEntry(const std::string& entry) override;
    void selectListedEntry(const std::string& entry) override;
    // Closing: asks about unsaved changes and saves them; settled(false) when the window stays
    // open.
    void settleBeforeClosing(std::function<void(bool)> settled);

    // towns_opening.cpp: the all-towns search window, and a town opened at a record it chose.
    void openTownsWindow();
    void openTownAtRecord(const std::string& entry, TableKind table, std::uint32_t number);
    void openServerTownAtRecord(const std::string& conninfo, const std::string& town,
                                TableKind table, std::uint32_t number);
    void showChosenRecord(TableKind table, std::uint32_t number);

    ResultTable& table(TableKind kind) const { return *m_tables[static_cast<std::size_t>(kind)]; }
    ResultTable& activeTable() const;

    PageTabs* m_pages = nullptr;
    StringGrid* m_residentialGrid = nullptr;
    StringGrid* m_organisationGrid = nullptr;
    QFrame* m_residentialSearchPanel = nullptr;
    QFrame* m_organisationSearchPanel = nullptr;
    // Detail-search labels and edits per table, in field order.
    std::array<std::array<QLabel*, kMaxFields>, 2> m_detailLabels{};
    std::array<std::array<QLineEdit*, kMaxFields>, 2> m_detailEdits{};

    QFrame* m_searchStrip = nullptr;
    QFrame* m_toolPanel = nullptr;
    QLineEdit* m_searchLine = nullptr;
    QFrame* m_toUniversalPanel = nullptr;  // shown in detailed mode
    QFrame* m_toDetailedPanel = nullptr;   // lies over it, shown in universal mode
    TownListModel* m_towns = nullptr;      // the chooser's entries
    QComboBox* m_chooser = nullptr;
    // Names of the working folder's entries that look like directory files but are no regular
    // files: the all-towns window names them.
    std::vector<std::string> m_skippedEntries;
    QLabel* m_counterLabel = nullptr;
    QLabel* m_counterCaption = nullptr;
    QTimer* m_savedNoteTimer = nullptr;
    QToolButton* m_menuButton = nullptr;

    std::unique_ptr<WindowActions> m_actions;

    WindowServices* m_services = nullptr;
    DirectorySession* m_session = nullptr;
    QPointer<TownsWindow> m_townsWindow;  // while open
    std::array<ResultTable*, 2> m_tables{};
    SearchController* m_search = nullptr;
    bool m_started = false;
    bool m_switching = false;
    bool m_closeAfterWork = false;  // closing was asked for while long work ran
    bool m_closeSettled = false;    // the unsaved changes are settled for the close under way

    double m_formScale = 1.0;

    // Grid appearance.
    QColor m_baseColour;
    QColor m_alternateColour;
    QColor m_textColour;
    int m_contrast = 3;
    bool m_rowColours = false;

    // Last press on either grid.
    QPoint m_lastGridMousePos;
    Qt::KeyboardModifiers m_lastGridModifiers;
};

}  // namespace qd
