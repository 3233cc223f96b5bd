// The directory chooser and what the window does around the directory session: the entries at
// start-up, switching to the chosen directory, files dropped on the window, showing a loaded
// directory, the upkeep commands of the popup menu, closing, and the registration of the
// directory-file type.

#include <QAbstractItemView>
#include <QAction>
#include <QGuiApplication>
#include <QSignalBlocker>
#include <memory>

#include "selection/directory_entries.h"
#include "selection/file_type_registration.h"
#include "selection/startup_selection.h"
#include "store/messages.h"
#include "window/dialogs/help_dialog.h"
#include "window/dialogs/splash_form.h"
#include "window/directory/directory_session.h"
#include "window/main/main_window.h"
#include "window/platform/message_boxes.h"
#include "window/platform/settings.h"
#include "window/platform/sorted_combo_box.h"
#include "window/platform/text_conversion.h"
#include "window/results/result_table.h"

namespace qd {

int MainWindow::entryCount() const {
    return m_chooser->count();
}

// The program's own changes of the chooser are not the user's choice.
void MainWindow::addEntry(const std::string& entry) {
    const QSignalBlocker blocker(m_chooser);
    if (m_chooser->findEntry(fromUtf8(entry)) < 0) {
        m_chooser->addSorted(fromUtf8(entry));
    }
}

void MainWindow::selectListedEntry(const std::string& entry) {
    const int index = m_chooser->findEntry(fromUtf8(entry));
    if (index >= 0) {
        selectEntry(index);
    }
}

void MainWindow::selectEntry(int index) {
    const QSignalBlocker blocker(m_chooser);
    m_chooser->setCurrentIndex(index);
}

std::string MainWindow::selectedEntry() const {
    return m_chooser->currentIndex() < 0 ? std::string() : m_chooser->currentText().toStdString();
}

void MainWindow::startupSelection() {
    StartupInput input;
    input.workingFolder = m_session->workingFolder().string();
    input.listedNames = listDirectoryFiles(m_session->workingFolder());
    for (const QString& argument : m_services->arguments) {
        input.arguments.push_back(argument.toStdString());
    }
    input.lastBase = m_session->currentName();
    // "First" is the chooser's own first entry.
    const StartupSelection chosen =
        selectAtStartup(input, [this](const std::string& a, const std::string& b) {
            return m_chooser->entryLess(fromUtf8(a), fromUtf8(b));
        });
    {
        const QSignalBlocker blocker(m_chooser);
        m_chooser->clear();
    }
    for (const std::string& entry : chosen.entries) {
        addEntry(entry);
    }
    selectEntry(chosen.selected ? m_chooser->findEntry(fromUtf8(chosen.entries[*chosen.selected]))
                                : -1);
    m_session->setCurrentName(chosen.directoryName);
}

// Loads the chosen directory once the unsaved changes of the current one are settled. When the
// wanted save fails, the changes stay, and so do their directory and its search edits.
void MainWindow::switchToChosenDirectory(bool reloadCurrent) {
    if (m_services == nullptr || m_switching) {
        return;
    }
    if (!reloadCurrent && FileNameToEntry(m_session->currentName()) == selectedEntry()) {
        return;
    }
    m_switching = true;
    repaint();
    auto splash = std::make_unique<TSplashForm>();
    splash->showAndPaint();
    for (ResultTable* table : m_tables) {
        table->hideDetailEdits();
    }
    if (!m_session->settleBeforeLeaving()) {
        for (ResultTable* table : m_tables) {
            table->placeDetailEdits();
        }
        fillInTurn(TableKind::Residential, TableKind::Organisation);
        selectListedEntry(FileNameToEntry(m_session->currentName()));
        m_switching = false;
        return;
    }
    m_session->switchTo(EntryToDirectoryName(selectedEntry()));
    splash.reset();
    m_switching = false;
    activateTab(TableKind::Residential);
    table(TableKind::Residential).fill();
}

void MainWindow::chooserChanged() {
    if (m_chooser->view()->isVisible()) {
        return;  // browsing the open list loads nothing
    }
    switchToChosenDirectory();
    focusSearchInput();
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

void MainWindow::showLoadedDirectory() {
    const DirectoryHeader& header = m_session->directory()->header;
    QGuiApplication::setApplicationDisplayName(fromCp1251(header.title()));
    m_chooser->setToolTip(fromCp1251(header.description()));
    m_services->help.insertDescription(header.description());
    setWindowTitle(fromCp1251(header.caption()));
    for (ResultTable* table : m_tables) {
        table->showDirectory(m_session->readOnly());
    }
    applyDirectoryReadOnly(m_session->readOnly());
}

// A directory in a folder that cannot be written is shown without its editing commands.
void MainWindow::applyDirectoryReadOnly(bool readOnly) {
    for (QAction* action :
         {m_addAction, m_storeWidthsAction, m_deleteAction, m_pasteAction, m_optimiseAction}) {
        action->setEnabled(!readOnly);
    }
}

// Back to the optimised state: the file is loaded again as a switch to it would.
void MainWindow::restoreDirectory() {
    if (m_session->restore()) {
        switchToChosenDirectory(true);
    }
}

void MainWindow::optimiseDirectory() {
    repaint();
    if (m_session->optimise(table(TableKind::Residential).columnWidths(),
                            table(TableKind::Organisation).columnWidths())) {
        activateTab(TableKind::Residential);
        table(TableKind::Residential).fill();
    }
}

void MainWindow::storeColumnWidths() {
    m_session->storeWidths(table(TableKind::Residential).columnWidths(),
                           table(TableKind::Organisation).columnWidths());
}

// With no entry chosen the switch finds no file and offers the new-directory dialog.
void MainWindow::createDirectory() {
    selectEntry(-1);
    switchToChosenDirectory();
}

// The settings are written whatever the answer; a failed save keeps the window open with the
// changes still reachable.
bool MainWindow::settleBeforeClosing() {
    const bool coloursShown = m_alternateColour != m_baseColour;
    UserSettings settings;
    settings.lastBase = QString::fromStdString(m_session->currentName());
    settings.universalSearch = m_inputs.universal;
    settings.contrast = m_contrast;
    settings.zebra = m_rowColours;
    writeUserSettings(m_services->settings, settings,
                      coloursShown ? ColourSettings::Write : ColourSettings::Skip);
    if (!m_session->hasUnsavedChanges()) {
        return true;
    }
    switch (m_services->boxes.confirmOrCancel(messages::kSaveQuestion)) {
        case Answer::Yes:
            return m_session->save();
        case Answer::No:
            return true;
        default:
            return false;
    }
}

void MainWindow::registerFileType() {
    RegisterFileType(m_services->programPath.toStdString(), m_session->workingFolderReadOnly(),
                     userDataHome(), systemDataDirs());
}

}  // namespace qd
