// The window side of loading the current directory: a missing file offers a new directory, the
// loaded header lays out the search edits and the grid columns, and fatal damage ends the
// program.

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "app/main_window.h"
#include "dialogs/help_dialog.h"
#include "dialogs/new_base_dialog.h"
#include "platform/message_boxes.h"
#include "platform/settings.h"
#include "platform/sorted_combo_box.h"
#include "platform/string_grid.h"
#include "platform/text_conversion.h"
#include "selection/directory_entries.h"
#include "store/file_io.h"
#include "store/loader.h"
#include "store/messages.h"

namespace qd {

// Relative names are taken in the working folder, which is the process's current folder.
std::filesystem::path TForm1::currentFilePath() const {
    return std::filesystem::path(m_currentName + ".qd");
}

bool TForm1::loadCurrentDirectory() {
    m_firstDataRow = {1, 1};
    settleMissingFile();

    LoadOptions options;
    options.webAddress = webAddress(m_services->settings).toStdString();
    LoadResult loaded = loadDirectory(currentFilePath(), options);
    if (loaded.fatal()) {
        if (loaded.kind == MessageKind::Information) {
            m_services->boxes.information(loaded.message);
        } else {
            m_services->boxes.error(loaded.message);
        }
        endProgram();
    }
    if (!loaded.usable()) {
        // Neither the chosen nor the previous directory could be opened: nothing changes.
        if (loaded.status != LoadStatus::MissingFile) {
            m_services->boxes.error(loaded.message);
        }
        return false;
    }
    if (loaded.kind == MessageKind::Information) {
        m_services->boxes.information(loaded.message);
    }
    showLoadedDirectory(std::move(loaded.directory));
    return true;
}

// A missing directory file: the user may create one; otherwise the previous directory comes
// back. Without any directory the program cannot work.
void TForm1::settleMissingFile() {
    std::error_code error;
    if (std::filesystem::exists(currentFilePath(), error)) {
        return;
    }
    TOKBottomDlg& dialog = m_services->newBase;
    dialog.setWorkingFolder(m_workingFolder);
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    if (confirmed || m_townBox->count() == 0) {
        const Status created = dialog.createDirectory();
        if (created) {
            m_currentName = dialog.directoryName().toStdString();
            addEntry(FileNameToEntry(m_currentName));
        } else {
            m_services->boxes.error(created.message());
        }
    }
    if (!std::filesystem::exists(currentFilePath(), error)) {
        m_currentName = m_previousName;
    }
    if (m_townBox->count() == 0) {
        m_services->boxes.error(std::string(messages::kNoDirectory) +
                                webAddress(m_services->settings).toStdString());
        endProgram();
    }
    const int entry = m_townBox->findEntry(fromUtf8(FileNameToEntry(m_currentName)));
    if (entry >= 0) {
        selectEntry(entry);
    }
}

void TForm1::showLoadedDirectory(std::unique_ptr<Directory> loaded) {
    m_directory = std::move(loaded);
    const DirectoryHeader& header = m_directory->header;
    QGuiApplication::setApplicationDisplayName(fromCp1251(header.title()));
    m_townBox->setToolTip(fromCp1251(header.description()));
    m_services->help.insertDescription(header.description());
    setWindowTitle(fromCp1251(header.caption()));
    for (const TableKind table : {TableKind::Residential, TableKind::Organisation}) {
        placeDetailEdits(table);
        prepareGrid(table);
    }
    emptyCaches();
    m_fillInProgress = false;
    m_quietUpdate = false;
    const auto folder = currentFilePath().parent_path();
    applyDirectoryReadOnly(!isFolderWritable(folder.empty() ? "." : folder) ||
                           !checkMayWrite(currentFilePath(), Rewrite::InPlace));
}

// Present fields with a label position get their label and edit shown where the header says.
void TForm1::placeDetailEdits(TableKind table) {
    const auto t = static_cast<std::size_t>(table);
    const DirectoryHeader& header = m_directory->header;
    for (std::size_t field = 0; field < fieldCount(table); ++field) {
        const FieldLayout layout = header.fieldLayout(table, field);
        if (!header.hasField(table, field) || layout.labelLeft <= 0) {
            continue;
        }
        QLabel* label = m_detailLabels[t][field];
        label->move(layout.labelLeft, label->y());
        label->show();
        QLineEdit* edit = m_detailEdits[t][field];
        edit->setGeometry(layout.editLeft, edit->y(), layout.editWidth, edit->height());
        edit->show();
    }
}

void TForm1::prepareGrid(TableKind table) {
    StringGrid* g = grid(table);
    const int columns = m_directory->table(table).columnCount;
    g->setColCount(columns + 1);
    g->setColWidth(0, 0);
    for (int column = 1; column <= columns; ++column) {
        g->setColWidth(column, m_directory->header.columnWidth(table, column));
    }
}

// A directory in a folder that cannot be written is shown without its editing commands.
void TForm1::applyDirectoryReadOnly(bool readOnly) {
    m_directoryReadOnly = readOnly;
    for (StringGrid* g : {m_homeTB, m_orgTb}) {
        g->setOption(StringGrid::Option::Editing, !readOnly);
    }
    for (QAction* action : {m_acAdd, m_acSaveWide, m_acDelete, m_acPaste, m_acOptimize}) {
        action->setEnabled(!readOnly);
    }
}

void TForm1::endProgram() {
    m_services->endProgram();
    std::exit(0);  // when the service came back after all
}

}  // namespace qd
