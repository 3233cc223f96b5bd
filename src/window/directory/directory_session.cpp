#include "window/directory/directory_session.h"

#include <QDir>
#include <memory>
#include <utility>

#include "selection/directory_entries.h"
#include "store/file_io.h"
#include "store/loader.h"
#include "store/optimiser.h"
#include "window/dialogs/new_directory_dialog.h"
#include "window/dialogs/splash_window.h"
#include "window/directory/directory_chooser.h"
#include "window/platform/job_runner.h"
#include "window/platform/message_boxes.h"
#include "window/platform/settings.h"
#include "window/platform/window_texts.h"
#include "window/services/window_services.h"

namespace qd {
namespace {

constexpr const char* kRebuildingCaption = "Перестройка справочника.";
constexpr const char* kIndexingCaption = "Индексация справочника.";

// A directory file as the load's job found it.
struct LoadedFile {
    LoadResult result;
    bool readOnly = false;
};

LoadedFile loadFile(const std::filesystem::path& file) {
    LoadedFile loaded{loadDirectory(file)};
    loaded.readOnly =
        loaded.result.directory != nullptr &&
        (!isFolderWritable(file.parent_path()) || !checkMayWrite(file, Rewrite::InPlace));
    return loaded;
}

}  // namespace

DirectorySession::DirectorySession(QObject* parent)
    : QObject(parent), m_jobs(new JobRunner(1, this)) {
    m_disposal.setMaxThreadCount(1);
}

// The work still running reads what the members hold: it ends first.
DirectorySession::~DirectorySession() {
    delete m_jobs;
}

template <class Result>
void DirectorySession::runJob(const char* caption, std::function<Result()> work,
                              std::function<void(Result)> done) {
    // The splash first: showing a window may run events, the work's delivery among them.
    setBusy(true);
    if (!m_splash) {
        m_splash = std::make_unique<SplashWindow>();
    }
    m_splash->setSplashCaption(caption != nullptr ? QString::fromUtf8(caption)
                                                  : SplashWindow::loadingCaption());
    m_splash->showModal();
    m_jobs->start<Result>([work = std::move(work)](std::stop_token) { return work(); },
                          [this, done = std::move(done)](Result result) {
                              m_splash->dismiss();
                              done(std::move(result));
                          });
}

void DirectorySession::lend(bool lent) {
    m_lent = lent;
    emit directoryLent(lent);
}

void DirectorySession::setBusy(bool busy) {
    if (busy == m_busy) {
        return;
    }
    m_busy = busy;
    emit busyChanged(busy);
}

void DirectorySession::finish(const Done& done, bool succeeded) {
    setBusy(false);
    if (done) {
        done(succeeded);
    }
}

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

void DirectorySession::load(Done done) {
    loadCurrent([this, done](Loaded loaded) {
        const bool loadedOne = loaded.directory != nullptr;
        if (loadedOne) {
            show(std::move(loaded));
        }
        finish(done, loadedOne);
    });
}

// The shown directory and its unsaved changes go only once the new one has loaded.
void DirectorySession::switchTo(const std::string& name, Done done) {
    const std::string shown = m_currentName;
    m_currentName = name;
    loadCurrent([this, shown, done](Loaded loaded) {
        const std::string loadedName = m_currentName;  // a directory made for a missing file
        m_currentName = shown;
        if (!loaded.directory || !settleBeforeLeaving()) {
            m_chooser->selectListedEntry(FileNameToEntry(shown));
            finish(done, false);
            return;
        }
        m_currentName = loadedName;
        // The chooser may have moved while the question was open: it names what is shown.
        m_chooser->selectListedEntry(FileNameToEntry(m_currentName));
        emit directoryReplacing();
        show(std::move(loaded));
        finish(done, true);
    });
}

void DirectorySession::loadCurrent(std::function<void(Loaded)> loaded) {
    if (!settleMissingFile()) {
        loaded({});
        return;
    }
    runJob<LoadedFile>(
        nullptr, [path = filePath()] { return loadFile(path); },
        [this, loaded](LoadedFile file) {
            loaded({takeLoaded(std::move(file.result)), file.readOnly, {}});
        });
}

std::unique_ptr<Directory> DirectorySession::takeLoaded(LoadResult loaded) {
    const std::string notice =
        messages::loadNotice(loaded, webAddress(m_services->settings).toStdString());
    if (!notice.empty()) {
        if (loaded.kind == MessageKind::Information) {
            m_services->boxes.information(notice);
        } else {
            m_services->boxes.error(notice);
        }
    }
    return std::move(loaded.directory);
}

void DirectorySession::show(Loaded loaded) {
    std::shared_ptr<Directory> previous = std::exchange(m_directory, std::move(loaded.directory));
    m_readOnly = loaded.readOnly;
    m_serverTown = std::move(loaded.serverTown);
    emit directoryLoaded();  // its readers let go of the previous directory
    if (previous) {
        // Freeing a large directory takes milliseconds: not on the window's thread.
        m_disposal.start([previous = std::move(previous)]() mutable { previous.reset(); });
    }
}

// A missing directory file: the user may create one; without any directory one is created even
// when the dialog is cancelled.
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
            m_services->boxes.error(messages::failureText(created.reason()));
        }
    }
    return std::filesystem::exists(filePath(), error);
}

bool DirectorySession::settleBeforeLeaving() {
    if (!m_unsavedChanges) {
        return true;
    }
    switch (m_services->boxes.confirmOrCancel(messages::kSaveQuestion)) {
        case Answer::Yes:
            if (const WriteOutcome written = writeChanges(); written == WriteOutcome::BaseRebuilt) {
                // Loading it again would be undone by the leaving: the edits just go.
                if (!askLoadAgain()) {
                    return false;
                }
            } else if (written != WriteOutcome::Written && written != WriteOutcome::Merged) {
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

void DirectorySession::save() {
    if (writeChanges() == WriteOutcome::BaseRebuilt) {
        settleRebuiltBase({});
    }
}

WriteOutcome DirectorySession::writeChanges() {
    if (!m_directory || !m_serverTown.empty()) {
        return WriteOutcome::Failed;
    }
    stopReaders();  // a save merged with another program's changes reloads both stores
    const WriteResult result = [this] {
        const auto residential = m_directory->residential.guard.write();
        const auto organisation = m_directory->organisation.guard.write();
        return saveChanges(filePath(), *m_directory);
    }();
    if (result.outcome() == WriteOutcome::BaseRebuilt) {
        return result.outcome();
    }
    const std::string notice = messages::writeOutcomeNotice(result, filePath().string());
    if (!result) {
        m_services->boxes.error(notice);
        return result.outcome();
    }
    setUnsavedChanges(false);
    emit saved();
    if (result.outcome() == WriteOutcome::Merged) {
        emit directoryLoaded();
        emit directoryReread();
        m_services->boxes.information(notice);
    }
    return result.outcome();
}

bool DirectorySession::askLoadAgain() {
    return m_services->boxes.choose(messages::baseRebuiltQuestion(filePath().string()),
                                    messages::kLoadAgain, messages::kKeepWorking) == Answer::Yes;
}

void DirectorySession::settleRebuiltBase(Done done) {
    if (!askLoadAgain()) {
        finish(done, false);  // the edits stay in memory, unsaved
        return;
    }
    loadCurrent([this, done](Loaded loaded) {
        if (!loaded.directory) {
            finish(done, false);
            return;
        }
        show(std::move(loaded));
        setUnsavedChanges(false);
        emit directoryReread();
        finish(done, true);
    });
}

void DirectorySession::restore(Done done) {
    if (!m_directory || m_busy || !m_serverTown.empty() ||
        m_directory->header.restoreMark().empty()) {
        done(false);
        return;
    }
    const std::shared_ptr<Directory> asked = m_directory;
    if (m_services->boxes.confirm(messages::restoreQuestion(m_currentName)) != Answer::Yes ||
        !stillShown(asked)) {
        done(false);
        return;
    }
    const bool hadChanges = m_unsavedChanges;
    setUnsavedChanges(false);
    runJob<WriteResult>(
        nullptr,
        [path = filePath(), stamp = m_directory->fileStamp] {
            return restoreOptimisedState(path, stamp);
        },
        [this, hadChanges, done](const WriteResult& restored) {
            if (restored.outcome() == WriteOutcome::BaseRebuilt) {
                setUnsavedChanges(hadChanges);
                // Loaded again, or nothing changed: no restored file to load.
                settleRebuiltBase([done](bool) { done(false); });
                return;
            }
            if (!restored) {
                m_services->boxes.error(
                    messages::writeOutcomeNotice(restored, filePath().string()));
                setUnsavedChanges(hadChanges);  // nothing was restored: the edits are in memory
                finish(done, false);
                return;
            }
            finish(done, true);
        });
}

// The optimisation reads the directory on the job's thread and may load it again with another
// program's changes, so no reader is handed it meanwhile.
void DirectorySession::optimise(const ColumnWidths& residential, const ColumnWidths& organisation,
                                Done done) {
    if (!m_directory || m_busy || !m_serverTown.empty()) {
        done(false);
        return;
    }
    const OptimisationEstimate estimate = estimateOptimisation(*m_directory);
    const std::shared_ptr<Directory> asked = m_directory;
    if (m_services->boxes.confirm(messages::optimiseQuestion(m_currentName, estimate)) !=
            Answer::Yes ||
        !stillShown(asked)) {
        done(false);
        return;
    }
    stopReaders();
    lend(true);
    const auto indexing = [this](OptimisationStage stage) {
        if (stage == OptimisationStage::Indexing) {
            QMetaObject::invokeMethod(
                this, [this] { m_splash->setSplashCaption(QString::fromUtf8(kIndexingCaption)); });
        }
    };
    runJob<OptimisationResult>(
        kRebuildingCaption,
        [path = filePath(), directory = m_directory, residential, organisation, indexing] {
            const auto residentialHeld = directory->residential.guard.write();
            const auto organisationHeld = directory->organisation.guard.write();
            return optimiseDirectory(path, *directory, residential, organisation, indexing);
        },
        [this, done](const OptimisationResult& result) {
            lend(false);
            showOptimised(result, done);
        });
}

void DirectorySession::showOptimised(const OptimisationResult& result, Done done) {
    if (result.outcome == WriteOutcome::BaseRebuilt) {
        // Loaded again, or nothing changed: no optimised file to load.
        settleRebuiltBase([done](bool) { done(false); });
        return;
    }
    if (!result.status) {
        if (result.reloaded) {  // another program's changes were taken in before the failure
            emit directoryLoaded();
            emit directoryReread();
        }
        m_services->boxes.error(messages::writeOutcomeNotice(result.write(), filePath().string()));
        finish(done, false);
        return;
    }
    std::string notice;
    if (result.outcome == WriteOutcome::Merged) {  // the counts include the other's records
        notice.append(messages::changesMerged(filePath().string())).append("\r\n");
    }
    notice.append(messages::optimisationDone(result.residentialCount, result.organisationCount));
    m_services->boxes.information(notice);
    setUnsavedChanges(false);  // the changes are in the new base data
    loadCurrent([this, done](Loaded loaded) {
        if (loaded.directory) {
            show(std::move(loaded));
        }
        finish(done, true);
    });
}

void DirectorySession::storeWidths(const ColumnWidths& residential,
                                   const ColumnWidths& organisation) {
    if (!m_directory || !m_serverTown.empty()) {
        return;
    }
    const WriteResult stored =
        storeColumnWidths(filePath(), m_directory->header, residential, organisation);
    if (!stored) {
        m_services->boxes.error(messages::writeOutcomeNotice(stored, filePath().string()));
    }
}

// Copying a town from a server is a load without a file.
template void DirectorySession::runJob<CopiedTown>(const char*, std::function<CopiedTown()>,
                                                   std::function<void(CopiedTown)>);

bool DirectorySession::stillShown(const std::shared_ptr<Directory>& asked) {
    if (m_directory == asked) {
        return true;
    }
    m_services->boxes.information(messages::kDirectoryReplaced);
    return false;
}

}  // namespace qd
