// The all-towns search window, opened over the chooser's towns, and a town it chose opened at
// the chosen record through the window's own switching, or from the server that listed it.

#include <utility>

#include "selection/directory_entries.h"
#include "window/directory/directory_session.h"
#include "window/main/main_window.h"
#include "window/main/search_controller.h"
#include "window/platform/window_texts.h"
#include "window/results/result_table.h"
#include "window/server/server_town_copy.h"
#include "window/towns/towns_window.h"

namespace qd {

void MainWindow::openTownsWindow() {
    if (m_services == nullptr || m_session->directory() == nullptr) {
        return;
    }
    if (m_townsWindow == nullptr) {
        m_townsWindow =
            new TownsWindow(*m_session, m_towns->places(m_session->workingFolder()), this);
        connect(m_townsWindow, &TownsWindow::recordChosen, this, &MainWindow::openTownAtRecord);
        connect(m_townsWindow, &TownsWindow::serverRecordChosen, this,
                &MainWindow::openServerTownAtRecord);
        // The command line's server is chosen once; later openings find it in the settings.
        m_townsWindow->offerServer(m_services->settings, std::exchange(m_services->server, {}));
        for (const std::string& name : m_skippedEntries) {
            m_townsWindow->addFailure(QString::fromStdString(messages::skippedEntryText(name)));
        }
        placeBesideThis(*m_townsWindow);
    }
    m_townsWindow->show();
    m_townsWindow->raise();
    m_townsWindow->activateWindow();
}

// Another town is switched to as the chooser switches, its unsaved-changes question first; when
// that leaves the current town in place, nothing is listed.
void MainWindow::openTownAtRecord(const std::string& entry, TableKind table, std::uint32_t number) {
    if (m_session->serverTown().empty() && FileNameToEntry(m_session->currentName()) == entry) {
        showChosenRecord(table, number);
        return;
    }
    selectListedEntry(entry);
    switchToChosenDirectory(false, [this, table, number](bool switched) {
        if (switched) {
            showChosenRecord(table, number);
        }
    });
}

// A town the folder lacks is copied from the server that listed it, as a switch loads a file.
void MainWindow::openServerTownAtRecord(const std::string& conninfo, const std::string& town,
                                        TableKind table, std::uint32_t number) {
    if (m_session->serverTown() == town) {
        showChosenRecord(table, number);
        return;
    }
    if (m_switching || m_session->busy()) {
        return;
    }
    m_switching = true;
    m_session->showFromServer(
        town, [conninfo, town] { return copyServerTown(conninfo, town); },
        [this, table, number](bool shown) {
            m_switching = false;
            if (shown) {
                m_search->activateTab(TableKind::Residential);
                this->table(TableKind::Residential).fill();
                showChosenRecord(table, number);
            }
        });
}

void MainWindow::showChosenRecord(TableKind table, std::uint32_t number) {
    m_search->activateTab(table);
    if (this->table(table).showRecord(number)) {
        m_search->showListedNumber(table);
    }
    m_search->updateCounter();
    activateWindow();
    raise();
}

}  // namespace qd
