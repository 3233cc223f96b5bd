// Upkeep of the loaded directory from the popup menu: going back to the optimised state,
// optimising, storing the column widths, and a new directory.

#include <QAction>
#include <QApplication>
#include <memory>

#include "app/main_window.h"
#include "dialogs/splash_form.h"
#include "platform/message_boxes.h"
#include "platform/sorted_combo_box.h"
#include "platform/string_grid.h"
#include "store/messages.h"
#include "store/optimiser.h"
#include "store/saving.h"

namespace qd {
namespace {

// Shown before the window's long work; nothing half-drawn stays behind it.
std::unique_ptr<TSplashForm> showSplash(QWidget& window, const char* caption) {
    window.repaint();
    QApplication::processEvents();
    auto splash = std::make_unique<TSplashForm>();
    if (caption != nullptr) {
        splash->setSplashCaption(QString::fromUtf8(caption));
    }
    splash->showAndPaint();
    return splash;
}

}  // namespace

void TForm1::N12Click() {
    if (!m_directory || m_directory->header.restoreMark().empty()) {
        return;
    }
    if (m_services->boxes.confirm(messages::restoreQuestion(m_currentName)) != Answer::Yes) {
        return;
    }
    m_acSave->setEnabled(false);
    const WriteResult restored = restoreOptimisedState(currentFilePath(), m_directory->fileStamp);
    if (!restored) {
        m_services->boxes.error(messages::writeOutcomeNotice(restored, currentFilePath().string()));
        m_acSave->setEnabled(true);
        return;
    }
    m_currentName = std::string(1, ' ');  // matches no entry: the switch loads the same file again
    TownBoxExit();
}

void TForm1::AcOptimizeExecute() {
    if (!m_directory) {
        return;
    }
    const OptimisationEstimate estimate = estimateOptimisation(*m_directory);
    if (m_services->boxes.confirm(messages::optimiseQuestion(m_currentName, estimate)) !=
        Answer::Yes) {
        return;
    }
    auto splash = showSplash(*this, "Перестройка справочника.");
    const OptimisationResult result = optimiseDirectory(
        currentFilePath(), *m_directory, gridWidths(m_homeTB), gridWidths(m_orgTb),
        [&splash](OptimisationStage stage) {
            if (stage == OptimisationStage::Indexing) {
                splash = std::make_unique<TSplashForm>();
                splash->setSplashCaption(QStringLiteral("Индексация справочника."));
                splash->showAndPaint();
            }
        });
    splash.reset();
    if (!result.status) {
        if (result.reloaded) {  // another program's changes were taken in before the failure
            emptyCaches();
            FillOrganisationGrid();
            FillResidentialGrid();
        }
        m_services->boxes.error(messages::writeOutcomeNotice(
            {result.outcome, result.status.message()}, currentFilePath().string()));
        return;
    }
    m_services->boxes.information(
        optimisationDoneMessage(result.residentialCount, result.organisationCount));
    m_acSave->setEnabled(false);  // the changes are in the new base data
    splash = showSplash(*this, nullptr);
    m_previousName = "  ";
    loadCurrentDirectory();
    splash.reset();
    activateTab(TableKind::Residential);
    FillResidentialGrid();
}

void TForm1::AcSaveWideExecute() {
    if (!m_directory) {
        return;
    }
    const WriteResult stored = storeColumnWidths(currentFilePath(), m_directory->header,
                                                 gridWidths(m_homeTB), gridWidths(m_orgTb));
    if (!stored) {
        m_services->boxes.error(messages::writeOutcomeNotice(stored, currentFilePath().string()));
    }
}

// With no entry chosen the switch finds no file and offers the new-directory dialog.
void TForm1::N15Click() {
    selectEntry(-1);
    TownBoxExit();
}

}  // namespace qd
