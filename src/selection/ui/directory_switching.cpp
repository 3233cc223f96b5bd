// The directory chooser: its entries at start-up, switching to the chosen directory, files
// dropped on the window, and the registration of the directory-file type.

#include <QAbstractItemView>
#include <QApplication>
#include <QSignalBlocker>
#include <QTabWidget>
#include <memory>

#include "app/main_window.h"
#include "dialogs/splash_form.h"
#include "platform/sorted_combo_box.h"
#include "platform/text_conversion.h"
#include "selection/directory_entries.h"
#include "selection/file_type_registration.h"
#include "selection/startup_selection.h"

namespace qd {

// The program's own changes of the chooser are not the user's choice.
void TForm1::addEntry(const std::string& entry) {
    // An entry that the box already finds is not added again, so callers may pass the same one
    // repeatedly.
    const QSignalBlocker blocker(m_townBox);
    if (m_townBox->findEntry(fromUtf8(entry)) < 0) {
        m_townBox->addSorted(fromUtf8(entry));
    }
}

// An index of -1 clears the selection, which is also what a failed findEntry leads to.
void TForm1::selectEntry(int index) {
    const QSignalBlocker blocker(m_townBox);
    m_townBox->setCurrentIndex(index);
}

std::string TForm1::selectedEntry() const {
    return m_townBox->currentIndex() < 0 ? std::string() : m_townBox->currentText().toStdString();
}

// Gathers the folder's files, the arguments and the remembered name, lets selectAtStartup decide,
// and fills the box from its answer. It only sets m_currentName; no directory is loaded here.
void TForm1::startupSelection() {
    StartupInput input;
    input.workingFolder = m_workingFolder.path().toStdString();
    input.listedNames = listDirectoryFiles(input.workingFolder);
    for (const QString& argument : m_services->arguments) {
        input.arguments.push_back(argument.toStdString());
    }
    input.lastBase = m_currentName;
    // "First" is the chooser's own first entry.
    const StartupSelection chosen =
        selectAtStartup(input, [this](const std::string& a, const std::string& b) {
            return m_townBox->entryLess(fromUtf8(a), fromUtf8(b));
        });
    {
        const QSignalBlocker blocker(m_townBox);
        m_townBox->clear();
    }
    for (const std::string& entry : chosen.entries) {
        addEntry(entry);
    }
    // The index in `chosen` counts positions in chosen.entries, so the box is asked for its own
    // position of the same text.
    selectEntry(chosen.selected ? m_townBox->findEntry(fromUtf8(chosen.entries[*chosen.selected]))
                                : -1);
    m_currentName = chosen.directoryName;
}

// Switches to the selected entry. It does nothing before the services are set, during a switch, or
// when the selection already is the current directory, so it can be called after each possible
// change of the box.
void TForm1::TownBoxExit() {
    if (m_services == nullptr || m_switching || FileNameToEntry(m_currentName) == selectedEntry()) {
        return;
    }
    // processEvents below can deliver an event that calls this method again; the flag turns that
    // call away. Both ways out have to clear it, or no later switch would start.
    m_switching = true;
    auto splash = std::make_unique<TSplashForm>();
    repaint();
    QApplication::processEvents();
    splash->showAndPaint();
    if (!savePrompt()) {  // the unsaved changes stay, and so does their directory
        // m_currentName has not changed yet, so it still names the entry to put back.
        selectEntry(m_townBox->findEntry(fromUtf8(FileNameToEntry(m_currentName))));
        m_switching = false;
        return;
    }
    // The order matters: the old name is saved before it is overwritten, and the new one is in
    // place before loadCurrentDirectory, which takes no argument.
    m_previousName = m_currentName;
    m_currentName = EntryToDirectoryName(selectedEntry());
    loadCurrentDirectory();
    splash.reset();
    m_switching = false;
    activateTab(TableKind::Residential);
    FillResidentialGrid();
}

void TForm1::TownBoxChange() {
    if (m_townBox->view()->isVisible()) {
        return;  // browsing the open list loads nothing
    }
    TownBoxExit();
    focusSearchInput();
}

// Adding and selecting run with the box's signals blocked, so the switch has to be started by the
// direct call at the end. If savePrompt refuses, the old entry is selected again but the dropped
// file's entry stays in the list.
void TForm1::droppedFile(const QString& path) {
    const auto chosen =
        directoryFileFromPath(path.toStdString(), m_workingFolder.path().toStdString());
    if (!chosen) {
        return;
    }
    addEntry(chosen->entry);
    selectEntry(m_townBox->findEntry(fromUtf8(chosen->entry)));
    TownBoxExit();
}

void TForm1::registerFileType() {
    RegisterFileType(m_services->programPath.toStdString(), m_workingFolderReadOnly, userDataHome(),
                     systemDataDirs());
}

}  // namespace qd
