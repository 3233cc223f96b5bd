// The directory chooser and what the window does around the directory session: the entries at
// start-up, switching to the chosen directory, files dropped on the window, showing a loaded
// directory, the upkeep commands of the popup menu, closing, and the registration of the
// directory-file type.

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QSignalBlocker>
#include <optional>
#include <utility>
#include <vector>

#include "selection/directory_entries.h"
#include "selection/file_type_registration.h"
#include "selection/startup_fallback.h"
#include "selection/startup_selection.h"
#include "selection/window_title.h"
#include "window/dialogs/information_window.h"
#include "window/directory/directory_session.h"
#include "window/directory/town_list_model.h"
#include "window/main/main_window.h"
#include "window/main/search_controller.h"
#include "window/main/window_actions.h"
#include "window/platform/message_boxes.h"
#include "window/platform/settings.h"
#include "window/platform/text_conversion.h"
#include "window/platform/window_texts.h"
#include "window/results/result_table.h"

namespace qd {

int MainWindow::entryCount() const {
    return m_towns->rowCount();
}

// The program's own changes of the chooser are not the user's choice.
void MainWindow::addEntry(const std::string& entry) {
    const QSignalBlocker blocker(m_chooser);
    m_towns->add(entry);
}

void MainWindow::selectListedEntry(const std::string& entry) {
    const int index = m_towns->find(entry);
    if (index >= 0) {
        selectEntry(index);
    }
}

void MainWindow::selectEntry(int index) {
    const QSignalBlocker blocker(m_chooser);
    m_chooser->setCurrentIndex(index);
}

std::string MainWindow::selectedEntry() const {
    const int index = m_chooser->currentIndex();
    return index < 0 ? std::string() : m_towns->entry(index);
}

void MainWindow::startupSelection() {
    StartupInput input;
    input.workingFolder = m_session->workingFolder().string();
    m_skippedEntries.clear();
    input.listedNames = listDirectoryFiles(m_session->workingFolder(), &m_skippedEntries);
    for (const QString& argument : m_services->arguments) {
        input.arguments.push_back(argument.toStdString());
    }
    input.lastBase = m_session->currentName();
    // "First" is the chooser's own first entry.
    const StartupSelection chosen = selectAtStartup(input, &TownListModel::entryLess);
    {
        const QSignalBlocker blocker(m_chooser);
        m_towns->clear();
    }
    for (const std::string& entry : chosen.entries) {
        addEntry(entry);
    }
    selectEntry(chosen.selected ? m_towns->find(chosen.entries[*chosen.selected]) : -1);
    m_session->setCurrentName(chosen.directoryName);
}

// A directory that does not load gives way to the next entry of the chooser; without any entry
// the session offers a new directory. The program ends when nothing loads.
void MainWindow::openAtStartup(const std::optional<Box>& place) {
    if (entryCount() == 0) {
        m_session->load([this, place](bool loaded) {
            if (loaded) {
                finishStartup(place);
            } else {
                endStartup();
            }
        });
        return;
    }
    const std::optional<std::size_t> selected =
        m_chooser->currentIndex() < 0
            ? std::nullopt
            : std::optional(static_cast<std::size_t>(m_chooser->currentIndex()));
    StartupPlan plan;
    for (const std::size_t entry : startupOrder(entryCount(), selected)) {
        plan.entries.push_back(m_towns->entry(static_cast<int>(entry)));
    }
    plan.firstName =
        selected ? m_session->currentName() : EntryToDirectoryName(plan.entries.front());
    plan.place = place;
    openListedAtStartup(std::move(plan), 0);
}

void MainWindow::openListedAtStartup(StartupPlan plan, std::size_t attempt) {
    if (attempt == plan.entries.size()) {
        endStartup();
        return;
    }
    selectListedEntry(plan.entries[attempt]);
    m_session->setCurrentName(attempt == 0 ? plan.firstName
                                           : EntryToDirectoryName(plan.entries[attempt]));
    m_session->load([this, plan, attempt](bool loaded) {
        if (loaded) {
            finishStartup(plan.place);
        } else {
            openListedAtStartup(plan, attempt + 1);
        }
    });
}

// Without any entry not even a new directory could be made.
void MainWindow::endStartup() {
    m_services->boxes.error(entryCount() == 0 ? std::string(messages::kNoDirectory) +
                                                    webAddress(m_services->settings).toStdString()
                                              : std::string(messages::kNothingLoaded));
    m_services->endProgram(kNothingLoadedExitCode);
}

// The chosen directory replaces the shown one once it has loaded and the unsaved changes are
// settled; otherwise the shown one stays as it was. `switched` runs once that is decided.
void MainWindow::switchToChosenDirectory(bool reloadCurrent, std::function<void(bool)> switched) {
    if (m_services == nullptr || m_switching || m_session->busy()) {
        return;
    }
    if (!reloadCurrent && m_session->serverTown().empty() &&
        FileNameToEntry(m_session->currentName()) == selectedEntry()) {
        return;
    }
    m_switching = true;
    m_session->switchTo(EntryToDirectoryName(selectedEntry()), [this, switched](bool done) {
        m_switching = false;
        if (done) {
            m_search->activateTab(TableKind::Residential);
            table(TableKind::Residential).fill();
        } else {
            showChooserChoice();  // a town from a server stays shown
        }
        if (switched) {
            switched(done);
        }
    });
}

void MainWindow::chooserChanged() {
    if (m_chooser->view()->isVisible()) {
        return;  // browsing the open list loads nothing
    }
    switchToChosenDirectory();
    m_search->focusSearchInput();
}

void MainWindow::droppedFile(const QString& path) {
    const auto chosen =
        directoryFileFromPath(path.toStdString(), m_session->workingFolder().string());
    if (!chosen) {
        return;
    }
    addEntry(chosen->entry);
    selectListedEntry(chosen->entry);
    switchToChosenDirectory();
}

// A town shown from a server is no entry of the chooser: it names the town instead.
void MainWindow::showChooserChoice() {
    const std::string& serverTown = m_session->serverTown();
    m_chooser->setPlaceholderText(
        serverTown.empty() ? QString() : fromUtf8(messages::serverTownChoice(serverTown)));
    if (!serverTown.empty()) {
        selectEntry(-1);
    }
}

void MainWindow::showLoadedDirectory() {
    const DirectoryHeader& header = m_session->directory()->header;
    const bool fromServer = !m_session->serverTown().empty();
    const WindowTitle title =
        mainWindowTitle(header.caption(), header.title(),
                        fromServer ? m_session->serverTown() : m_session->currentName(),
                        fromServer              ? messages::kServerTownTitle
                        : m_session->readOnly() ? messages::kReadOnlyTitle
                                                : std::string_view());
    QGuiApplication::setApplicationDisplayName(fromUtf8(title.displayName));
    setWindowTitle(fromUtf8(title.title));
    setWindowModified(m_session->hasUnsavedChanges());
    m_chooser->setToolTip(fromCp1251(header.description()));
    m_services->help.insertDescription(header.description());
    for (ResultTable* table : m_tables) {
        table->showDirectory(m_session->readOnly());
    }
    m_actions->showReadOnlyHints(fromServer              ? messages::kServerTownReason
                                 : m_session->readOnly() ? messages::kReadOnlyReason
                                                         : std::string_view());
    showChooserChoice();
    updateActionState();
}

// Back to the optimised state: the file is loaded again as a switch to it would.
void MainWindow::restoreDirectory() {
    m_session->restore([this](bool restored) {
        if (restored) {
            switchToChosenDirectory(true);
        }
    });
}

void MainWindow::optimiseDirectory() {
    m_session->optimise(table(TableKind::Residential).storedColumnWidths(),
                        table(TableKind::Organisation).storedColumnWidths(),
                        [this](bool optimised) {
                            if (optimised) {
                                m_search->activateTab(TableKind::Residential);
                                table(TableKind::Residential).fill();
                            }
                        });
}

void MainWindow::storeColumnWidths() {
    m_session->storeWidths(table(TableKind::Residential).storedColumnWidths(),
                           table(TableKind::Organisation).storedColumnWidths());
}

// With no entry chosen the switch finds no file and offers the new-directory dialog.
void MainWindow::createDirectory() {
    selectEntry(-1);
    switchToChosenDirectory();
}

// The settings are written whatever the answer; a failed save keeps the window open with the
// changes still reachable.
void MainWindow::settleBeforeClosing(std::function<void(bool)> settled) {
    const bool coloursShown = m_alternateColour != m_baseColour;
    UserSettings settings;
    settings.lastBase = QString::fromStdString(m_session->currentName());
    settings.universalSearch = m_search->universal();
    settings.contrast = m_contrast;
    settings.zebra = m_rowColours;
    settings.place = place();
    writeUserSettings(m_services->settings, settings,
                      coloursShown ? ColourSettings::Write : ColourSettings::Skip);
    m_session->settleBeforeLeaving(std::move(settled));
}

void MainWindow::registerFileType() {
    RegisterFileType(m_services->programPath.toStdString(), m_session->workingFolderReadOnly(),
                     userDataHome(), systemDataDirs());
}

}  // namespace qd
