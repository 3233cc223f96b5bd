#include "window/directory/directory_session.h"

#include <QDir>
#include <cstdlib>
#include <memory>

#include "selection/directory_entries.h"
#include "selection/startup_fallback.h"
#include "store/file_io.h"
#include "store/loader.h"
#include "store/messages.h"
#include "store/optimiser.h"
#include "window/dialogs/new_directory_dialog.h"
#include "window/dialogs/splash_window.h"
#include "window/directory/directory_chooser.h"
#include "window/platform/message_boxes.h"
#include "window/platform/settings.h"
#include "window/services/window_services.h"

namespace qd {
namespace {

std::unique_ptr<SplashWindow> showSplash(const char* caption) {
    auto splash = std::make_unique<SplashWindow>();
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
}

Table* DirectorySession::tableForChange(TableKind table) {
    if (!m_directory) {
        return nullptr;
    }
    emit tableAboutToChange(table);
    return &m_directory->table(table);
}

void DirectorySession::stopReaders() {
    tableForChange(TableKind::Residential);
    tableForChange(TableKind::Organisation);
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
    std::unique_ptr<Directory> loaded = loadCurrent();
    if (!loaded) {
        return false;
    }
    show(std::move(loaded));
    return true;
}

// The shown directory and its unsaved changes go only once the new one has loaded.
bool DirectorySession::switchTo(const std::string& name) {
    const std::string shown = m_currentName;
    m_currentName = name;
    std::unique_ptr<Directory> loaded = loadCurrent();
    const std::string loadedName = m_currentName;  // a directory made for a missing file
    m_currentName = shown;
    if (!loaded || !settleBeforeLeaving()) {
        m_chooser->selectListedEntry(FileNameToEntry(shown));
        return false;
    }
    m_currentName = loadedName;
    emit directoryReplacing();
    show(std::move(loaded));
    return true;
}

std::unique_ptr<Directory> DirectorySession::loadCurrent() {
    if (!settleMissingFile()) {
        return nullptr;
    }
    LoadOptions options;
    options.webAddress = webAddress(m_services->settings).toStdString();
    LoadResult loaded = loadDirectory(filePath(), options);
    if (!loaded.message.empty()) {
        if (loaded.kind == MessageKind::Information) {
            m_services->boxes.information(loaded.message);
        } else {
            m_services->boxes.error(loaded.message);
        }
    }
    return std::move(loaded.directory);
}

void DirectorySession::show(std::unique_ptr<Directory> directory) {
    m_directory = std::move(directory);
    m_readOnly =
        !isFolderWritable(filePath().parent_path()) || !checkMayWrite(filePath(), Rewrite::InPlace);
    emit directoryLoaded();
}

// A missing directory file: the user may create one. Without any directory the program cannot
// work.
bool DirectorySession::settleMissingFile() {
    std::error_code error;
    if (std::filesystem::exists(filePath(), error)) {
        return true;
    }
    NewDirectoryDialog& dialog = m_services->newBase;
    dialog.setWorkingFolder(QDir(QString::fromStdString(m_workingFolder.string())));
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    if (confirmed || m_chooser->entryCount() == 0) {
        const Status created = dialog.createDirectory();
        if (created) {
            m_currentName = dialog.directoryName().toStdString();
            m_chooser->addEntry(FileNameToEntry(m_currentName));
            m_chooser->selectListedEntry(FileNameToEntry(m_currentName));
        } else {
            m_services->boxes.error(created.message());
        }
    }
    if (m_chooser->entryCount() == 0) {
        m_services->boxes.error(std::string(messages::kNoDirectory) +
                                webAddress(m_services->settings).toStdString());
        endProgram(kNothingLoadedExitCode);
    }
    return std::filesystem::exists(filePath(), error);
}

bool DirectorySession::settleBeforeLeaving() {
    if (!m_unsavedChanges) {
        return true;
    }
    switch (m_services->boxes.confirmOrCancel(messages::kSaveQuestion)) {
        case Answer::Yes:
            if (!save()) {
                return false;
            }
            break;
        case Answer::No:
            break;
        default:
            return false;
    }
    setUnsavedChanges(false);
    return true;
}

bool DirectorySession::save() {
    if (!m_directory) {
        return false;
    }
    stopReaders();  // a save merged with another program's changes reloads both stores
    const WriteResult result = saveChanges(filePath(), *m_directory);
    if (result.outcome() == WriteOutcome::BaseRebuilt) {
        return settleRebuiltBase();
    }
    const std::string notice = messages::writeOutcomeNotice(result, filePath().string());
    if (!result) {
        m_services->boxes.error(notice);
        return false;
    }
    setUnsavedChanges(false);
    emit saved();
    if (result.outcome() == WriteOutcome::Merged) {
        emit directoryLoaded();
        emit directoryReread();
        m_services->boxes.information(notice);
    }
    return true;
}

bool DirectorySession::settleRebuiltBase() {
    const Answer answer =
        m_services->boxes.choose(messages::baseRebuiltQuestion(filePath().string()),
                                 messages::kLoadAgain, messages::kKeepWorking);
    if (answer != Answer::Yes || !load()) {
        return false;  // the edits stay in memory, unsaved
    }
    setUnsavedChanges(false);
    emit directoryReread();
    return true;
}

bool DirectorySession::restore() {
    if (!m_directory || m_directory->header.restoreMark().empty()) {
        return false;
    }
    const std::shared_ptr<Directory> asked = m_directory;
    if (m_services->boxes.confirm(messages::restoreQuestion(m_currentName)) != Answer::Yes ||
        !stillShown(asked)) {
        return false;
    }
    const bool hadChanges = m_unsavedChanges;
    setUnsavedChanges(false);
    const WriteResult restored = restoreOptimisedState(filePath(), m_directory->fileStamp);
    if (restored.outcome() == WriteOutcome::BaseRebuilt) {
        setUnsavedChanges(hadChanges);
        settleRebuiltBase();
        return false;  // loaded again already, or nothing changed
    }
    if (!restored) {
        m_services->boxes.error(messages::writeOutcomeNotice(restored, filePath().string()));
        setUnsavedChanges(hadChanges);  // nothing was restored: the edits are still in memory
        return false;
    }
    return true;
}

bool DirectorySession::optimise(const ColumnWidths& residential, const ColumnWidths& organisation) {
    if (!m_directory) {
        return false;
    }
    const OptimisationEstimate estimate = estimateOptimisation(*m_directory);
    const std::shared_ptr<Directory> asked = m_directory;
    if (m_services->boxes.confirm(messages::optimiseQuestion(m_currentName, estimate)) !=
            Answer::Yes ||
        !stillShown(asked)) {
        return false;
    }
    stopReaders();  // optimising over another program's save reloads both stores first
    auto splash = showSplash("Перестройка справочника.");
    const OptimisationResult result = optimiseDirectory(
        filePath(), *m_directory, residential, organisation, [&splash](OptimisationStage stage) {
            if (stage == OptimisationStage::Indexing) {
                splash = showSplash("Индексация справочника.");
            }
        });
    splash.reset();
    if (result.outcome == WriteOutcome::BaseRebuilt) {
        settleRebuiltBase();
        return false;  // loaded again already, or nothing changed
    }
    if (!result.status) {
        if (result.reloaded) {  // another program's changes were taken in before the failure
            emit directoryLoaded();
            emit directoryReread();
        }
        m_services->boxes.error(messages::writeOutcomeNotice(
            {result.outcome, result.status.message()}, filePath().string()));
        return false;
    }
    std::string done;
    if (result.outcome == WriteOutcome::Merged) {  // the counts include the other's records
        done.append(messages::changesMerged(filePath().string())).append("\r\n");
    }
    done.append(optimisationDoneMessage(result.residentialCount, result.organisationCount));
    m_services->boxes.information(done);
    setUnsavedChanges(false);  // the changes are in the new base data
    splash = showSplash(nullptr);
    load();
    return true;
}

void DirectorySession::storeWidths(const ColumnWidths& residential,
                                   const ColumnWidths& organisation) {
    if (!m_directory) {
        return;
    }
    const WriteResult stored =
        storeColumnWidths(filePath(), m_directory->header, residential, organisation);
    if (!stored) {
        m_services->boxes.error(messages::writeOutcomeNotice(stored, filePath().string()));
    }
}

bool DirectorySession::stillShown(const std::shared_ptr<Directory>& asked) {
    if (m_directory == asked) {
        return true;
    }
    m_services->boxes.information(messages::kDirectoryReplaced);
    return false;
}

void DirectorySession::endProgram(int exitCode) {
    m_services->endProgram(exitCode);
    std::exit(exitCode);  // when the service came back after all
}

}  // namespace qd
