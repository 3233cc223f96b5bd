// The all-towns search window, opened over the chooser's towns, and a town it chose opened at
// the chosen record through the window's own switching.

#include <utility>

#include "search/town_columns.h"
#include "selection/directory_entries.h"
#include "window/directory/directory_session.h"
#include "window/main/main_window.h"
#include "window/main/search_controller.h"
#include "window/platform/window_texts.h"
#include "window/results/result_table.h"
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
    const auto showChosen = [this, table, number] {
        m_search->activateTab(table);
        if (this->table(table).showRecord(number)) {
            m_search->showListedNumber(table);
        }
        m_search->updateCounter();
        activateWindow();
        raise();
    };
    if (FileNameToEntry(m_session->currentName()) == entry) {
        showChosen();
        return;
    }
    selectListedEntry(entry);
    switchToChosenDirectory(false, [showChosen](bool switched) {
        if (switched) {
            showChosen();
        }
    });
}

}  // namespace qd
