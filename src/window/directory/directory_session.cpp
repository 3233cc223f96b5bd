#include "window/directory/directory_session.h"

#include <QDir>
#include <cstdlib>
#include <memory>

#include "selection/directory_entries.h"
#include "store/file_io.h"
#include "store/loader.h"
#include "store/messages.h"
#include "store/optimiser.h"
#include "window/dialogs/new_base_dialog.h"
#include "window/dialogs/splash_form.h"
#include "window/directory/directory_chooser.h"
#include "window/platform/message_boxes.h"
#include "window/platform/settings.h"
#include "window/services/window_services.h"

namespace qd {
namespace {

std::unique_ptr<TSplashForm> showSplash(const char* caption) {
    auto splash = std::make_unique<TSplashForm>();
    if (caption != nullptr) {
        splash->setSplashCaption(QString::fromUtf8(caption));
    }
    splash->showAndPaint();
    return splash;
}

}  // namespace

DirectorySession::DirectorySession(QObject* parent) : QObject(parent) {}

void DirectorySession::start(WindowServices& services, DirectoryChooser& chooser,
                             const std::string& lastName) {
    m_services = &services;
    m_chooser = &chooser;
    const QString folder =
        services.workingFolder.isEmpty() ? QDir::currentPath() : services.workingFolder;
    m_workingFolder = std::filesystem::absolute(folder.toStdString()).lexically_normal();
    m_workingFolderReadOnly = !isFolderWritable(m_workingFolder);
    m_currentName = lastName;
    m_previousName.clear();
}

Table* DirectorySession::tableForChange(TableKind table) {
    if (!m_directory) {
        return nullptr;
    }
    emit tableAboutToChange(table);
    return &m_directory->table(table);
}

std::filesystem::path DirectorySession::filePath() const {
    return m_workingFolder / (m_currentName + ".qd");
}

void DirectorySession::setUnsavedChanges(bool unsaved) {
    if (unsaved == m_unsavedChanges) {
        return;
    }
    m_unsavedChanges = unsaved;
    emit unsavedChangesChanged(unsaved);
}

bool DirectorySession::load() {
    settleMissingFile();
    LoadOptions options;
    options.webAddress = webAddress(m_services->settings).toStdString();
    LoadResult loaded = loadDirectory(filePath(), options);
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
    m_directory = std::move(loaded.directory);
    m_readOnly = !isFolderWritable(filePath().parent_path());
    emit directoryLoaded();
    return true;
}

bool DirectorySession::switchTo(const std::string& name) {
    m_previousName = m_currentName;
    m_currentName = name;
    return load();
}

// A missing directory file: the user may create one; otherwise the previous directory comes
// back. Without any directory the program cannot work.
void DirectorySession::settleMissingFile() {
    std::error_code error;
    if (std::filesystem::exists(filePath(), error)) {
        return;
    }
    TOKBottomDlg& dialog = m_services->newBase;
    dialog.setWorkingFolder(QDir(QString::fromStdString(m_workingFolder.string())));
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    if (confirmed || m_chooser->entryCount() == 0) {
        const Status created = dialog.createDirectory();
        if (created) {
            m_currentName = dialog.directoryName().toStdString();
            m_chooser->addEntry(FileNameToEntry(m_currentName));
        } else {
            m_services->boxes.error(created.message());
        }
    }
    if (!std::filesystem::exists(filePath(), error)) {
        m_currentName = m_previousName;
    }
    if (m_chooser->entryCount() == 0) {
        m_services->boxes.error(std::string(messages::kNoDirectory) +
                                webAddress(m_services->settings).toStdString());
        endProgram();
    }
    m_chooser->selectListedEntry(FileNameToEntry(m_currentName));
}

bool DirectorySession::settleBeforeLeaving() {
    if (m_unsavedChanges && m_services->boxes.confirm(messages::kSaveQuestion) == Answer::Yes &&
        !save()) {
        return false;
    }
    setUnsavedChanges(false);
    return true;
}

bool DirectorySession::save() {
    if (!m_directory) {
        return false;
    }
    const Status status = saveChanges(filePath(), *m_directory);
    if (!status) {
        m_services->boxes.error(status.message());
        return false;
    }
    setUnsavedChanges(false);
    return true;
}

bool DirectorySession::restore() {
    if (!m_directory || m_directory->header.restoreMark().empty()) {
        return false;
    }
    if (m_services->boxes.confirm(messages::restoreQuestion(m_currentName)) != Answer::Yes) {
        return false;
    }
    setUnsavedChanges(false);
    const Status restored = restoreOptimisedState(filePath());
    if (!restored) {
        m_services->boxes.error(restored.message());
        return false;
    }
    return true;
}

bool DirectorySession::optimise(const ColumnWidths& residential, const ColumnWidths& organisation) {
    if (!m_directory) {
        return false;
    }
    const OptimisationEstimate estimate = estimateOptimisation(*m_directory);
    if (m_services->boxes.confirm(messages::optimiseQuestion(m_currentName, estimate)) !=
        Answer::Yes) {
        return false;
    }
    auto splash = showSplash("Перестройка справочника.");
    const OptimisationResult result = optimiseDirectory(
        filePath(), *m_directory, residential, organisation, [&splash](OptimisationStage stage) {
            if (stage == OptimisationStage::Indexing) {
                splash = showSplash("Индексация справочника.");
            }
        });
    splash.reset();
    if (!result.status) {
        m_services->boxes.error(result.status.message());
        return false;
    }
    m_services->boxes.information(
        optimisationDoneMessage(result.residentialCount, result.organisationCount));
    setUnsavedChanges(false);  // the changes are in the new base data
    splash = showSplash(nullptr);
    m_previousName = "  ";
    load();
    return true;
}

void DirectorySession::storeWidths(const ColumnWidths& residential,
                                   const ColumnWidths& organisation) {
    if (!m_directory) {
        return;
    }
    const Status stored =
        storeColumnWidths(filePath(), m_directory->header, residential, organisation);
    if (!stored) {
        m_services->boxes.error(stored.message());
    }
}

void DirectorySession::endProgram() {
    m_services->endProgram();
    std::exit(0);  // when the service came back after all
}

}  // namespace qd
