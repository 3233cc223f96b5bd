#pragma once

// The window «Поиск по всем справочникам»: one search line searched as the main window's
// universal search over every town of the chooser at once, with a result grid per table whose
// first column names the town. Towns load in the background while it is open and are released
// when it closes. Read-only: a double-click or Enter on a row asks the main window to open that
// town at that record, from its file or, for a town listed from a server that the folder lacks,
// from that server.
//
// Object names: TownsForm this window, TownsSearchEd the search line, TownsPages the tabs,
// TownsHomeTB and TownsOrgTb the grids, TownsCounter the towns searched, TownsRecordCounter the
// listed records, TownsFailures the towns that could not be loaded; where a directory server is
// offered, TownsServerCb whether it is searched instead, TownsServerEd its connection string and
// TownsServerState what went wrong with it, or that a search is taking its time.

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "store/field_tables.h"
#include "window/towns/server_town_search.h"
#include "window/towns/town_collection.h"
#include "window/towns/town_result_grid.h"
#include "window/towns/town_search_job.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTimer;

namespace qd {

class DirectorySession;
class SettingsStore;
class StringGrid;

class TownsWindow : public QWidget {
    Q_OBJECT

public:
    // `places`: the chooser's entries in its order, with their files.
    TownsWindow(DirectorySession& session, std::vector<TownPlace> places,
                QWidget* parent = nullptr);
    ~TownsWindow() override;

    const TownCollection& towns() const { return *m_towns; }
    bool searchRunning() const;
    // Offers searching a directory server instead of the folder, as `settings` remember it or,
    // when given, the server `commandLine` names, which is then remembered as a choice made
    // here is. Nothing without the server library.
    void offerServer(SettingsStore& settings, const QString& commandLine);
    // A town not searched, with why (the text names the town); listed once under the tabs.
    void addFailure(const QString& text);

signals:
    // The user chose a listed record: its town's chooser entry, its table and record number.
    void recordChosen(const std::string& entry, TableKind table, std::uint32_t number);
    // The same for a town the folder lacks: the server that listed it and its name there (UTF-8).
    void serverRecordChosen(const std::string& conninfo, const std::string& town, TableKind table,
                            std::uint32_t number);

private:
    void buildControls();
    StringGrid* buildGrid(const char* name, const char* accessibleName);
    void connectSession(DirectorySession& session);
    void search();
    void searchAfterChange();
    void buildServerRow(const QString& conninfo, bool searched);
    bool serverSearched() const;
    void searchServer(TownQuery query);
    void showServerAnswer(const ServerAnswer& answer);
    void rememberServer();
    // The chooser entry of the town a listed row names; empty when the folder lacks it.
    std::string chosenEntry(std::uint32_t town) const;
    void showResults(const TownList& towns, const TownResults& results);
    void showCounters();
    void choose(const TownResultGrid& grid);
    TownResultGrid& activeGrid();

    QLineEdit* m_line = nullptr;
    QTabWidget* m_pages = nullptr;
    QLabel* m_townCounter = nullptr;
    QLabel* m_recordCounter = nullptr;
    QListWidget* m_failures = nullptr;
    std::array<std::unique_ptr<TownResultGrid>, 2> m_grids;
    TownCollection* m_towns = nullptr;
    TownSearchJob m_job;
    bool m_searchAfterChange = false;

    std::unique_ptr<ServerTownSearch> m_server;  // while a server is offered
    SettingsStore* m_settings = nullptr;
    QCheckBox* m_serverBox = nullptr;
    QLineEdit* m_serverLine = nullptr;
    QLabel* m_serverState = nullptr;
    QTimer* m_serverWait = nullptr;          // until a slow answer is said to be awaited
    std::vector<std::string> m_serverNames;  // of the towns listed from the server, UTF-8
    std::string m_listedConninfo;            // the server they were listed from
    bool m_listsServer = false;              // the grids list the server's answer
};

}  // namespace qd
