// The main window's life: start-up, showing, closing and the save prompt before another
// directory replaces the loaded one.

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "app/main_window.h"
#include "platform/message_boxes.h"
#include "platform/settings.h"
#include "platform/string_grid.h"
#include "store/file_io.h"
#include "store/messages.h"
#include "store/saving.h"

namespace qd {
namespace {

// Edits whose text a switch of directories keeps: number, name and street.
bool keptOnSwitch(TableKind table, std::size_t field) {
    return table == TableKind::Residential ? field <= 2 : (field <= 1 || field == 3);
}

}  // namespace

void TForm1::FormCreate(WindowServices& services) {
    m_services = &services;
    m_workingFolder = QDir::current();
    m_workingFolderReadOnly = !isFolderWritable(m_workingFolder.path().toStdString());

    const UserSettings settings = readUserSettings(services.settings);
    m_previousName.clear();
    m_currentName = settings.lastBase.toStdString();
    startupSelection();

    m_universalSearch = settings.universalSearch;
    m_zebra = false;
    ApplyContrast(settings.contrast);
    if (m_alternateColour != m_baseColour) {
        m_n10->setVisible(true);
        m_n11->setVisible(true);
        m_zebra = settings.zebra;
        m_n11->setChecked(m_zebra);
    }
    applyGridLines();

    loadCurrentDirectory();
    m_refillRequest = false;
    applySearchPanels();
    m_firstDataRow = {1, 1};
    FillOrganisationGrid();
    FillResidentialGrid();
    setAcceptDrops(true);
    registerFileType();
}

// Detailed mode enables the detail panels and hides the search strip; universal mode keeps the
// controls as built.
void TForm1::applySearchPanels() {
    if (m_panel6->isHidden() == m_universalSearch) {
        const bool stripWasVisible = !m_panel6->isHidden();
        m_panel1->setEnabled(stripWasVisible);
        m_panel2->setEnabled(stripWasVisible);
        m_panel6->setVisible(m_universalSearch);
    }
    m_panel10->setVisible(m_universalSearch);
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TForm1::FormShow() {
    focusSearchInput();
}

void TForm1::closeEvent(QCloseEvent* event) {
    FormClose(event);
}

void TForm1::FormClose(QCloseEvent* event) {
    if (m_services == nullptr) {
        return;
    }
    const bool coloursShown = m_alternateColour != m_baseColour;
    UserSettings settings;
    settings.lastBase = QString::fromStdString(m_currentName);
    settings.universalSearch = m_universalSearch;
    settings.contrast = m_contrast;
    settings.zebra = m_zebra;
    writeUserSettings(m_services->settings, settings,
                      coloursShown ? ColourSettings::Write : ColourSettings::Skip);

    if (m_acSave->isEnabled()) {
        switch (m_services->boxes.confirmOrCancel(messages::kSaveQuestion)) {
            case Answer::Yes:
                saveChanges();
                if (m_acSave->isEnabled()) {  // the save failed: the changes stay reachable
                    event->ignore();
                    return;
                }
                break;
            case Answer::No:
                break;
            default:
                event->ignore();
                return;
        }
    }
    m_closing = true;
    event->accept();
}

// Before another directory is loaded: hide every detail edit, keep only the number, name and
// street terms, and settle unsaved changes. When the wanted save fails, the edits come back and
// the changes stay in memory, still unsaved.
bool TForm1::savePrompt() {
    m_quietUpdate = true;
    for (const TableKind table : {TableKind::Residential, TableKind::Organisation}) {
        const auto t = static_cast<std::size_t>(table);
        for (std::size_t field = 0; field < fieldCount(table); ++field) {
            m_detailLabels[t][field]->hide();
            m_detailEdits[t][field]->hide();
            if (!keptOnSwitch(table, field)) {
                m_detailEdits[t][field]->clear();
            }
        }
    }
    m_quietUpdate = false;
    if (m_acSave->isEnabled() &&
        m_services->boxes.confirm(messages::kSaveQuestion) == Answer::Yes) {
        saveChanges();
        if (m_acSave->isEnabled()) {
            for (const TableKind table : {TableKind::Residential, TableKind::Organisation}) {
                placeDetailEdits(table);
                fillGrid(table);
            }
            return false;
        }
    }
    m_acSave->setEnabled(false);
    return true;
}

// A failed save names its reason and leaves the changes unsaved, so that they can be saved
// again and closing still asks. A save merged with another program's changes has loaded the
// merged directory, which the grids then show.
void TForm1::saveChanges() {
    if (!m_directory) {
        return;
    }
    const WriteResult result = qd::saveChanges(currentFilePath(), *m_directory);
    const std::string notice = messages::writeOutcomeNotice(result, currentFilePath().string());
    if (!result) {
        m_services->boxes.error(notice);
        m_acSave->setEnabled(true);
        return;
    }
    m_acSave->setEnabled(false);
    if (result.outcome() == WriteOutcome::Merged) {
        emptyCaches();
        FillOrganisationGrid();
        FillResidentialGrid();
        m_services->boxes.information(notice);
    }
}

}  // namespace qd
