/*
 * Holds the shown directory and runs loading, saving, restoring, optimising and pasting as jobs
 * off the window's thread. An operation checks that the session is free, asks its questions,
 * starts a job, which makes the session busy, and frees it when the result has been dealt with;
 * follow-up jobs run within the same busy span. Before a job locks the tables, their readers are
 * told to stop and the directory is marked as lent, and it is taken back before they are told to
 * read again. A loaded directory becomes the shown one only in show(). start() has to come first,
 * as the rest use the services and chooser it stores.
 */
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
#include "window/platform/input_hold.h"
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

// Runs inside the job, because the load and the write checks touch the disk. Read-only is worked
// out only for a directory that loaded: it is set when the folder is not writable or, failing
// that, when the file may not be rewritten in place.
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

// Leaves the session busy when `done` is called, so `done` has to free it through finish() or
// setBusy(false), or start a further job. The splash is made on first use and kept for later jobs.
// A null caption means the loading text. The work gets no stop token, so once begun it runs to its
// end.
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
                              // Dismissed before `done`, which may open a message box or start the
                              // next job on this same splash. Done afterwards, this would hide the
                              // splash of that next job.
                              m_splash->dismiss();
                              done(std::move(result));
                          });
}

// The counterpart of runJob() without a splash: only an InputHold lasts from the start of the job
// to its result. The session is still busy when `done` is called here too.
template <class Result>
void DirectorySession::runShortJob(std::function<Result()> work, std::function<void(Result)> done) {
    setBusy(true);
    m_inputHold = std::make_unique<InputHold>();
    m_jobs->start<Result>([work = std::move(work)](std::stop_token) { return work(); },
                          [this, done = std::move(done)](Result result) {
                              m_inputHold.reset();  // before any message it shows
                              done(std::move(result));
                          });
}

// Told before the directory is lent, so that an open edit still reaches it.
void DirectorySession::lend(bool lent) {
    if (lent) {
        emit directoryLent(true);
        m_lent = true;
        return;
    }
    // Cleared before the signal, so that a listener already finds the directory free.
    m_lent = false;
    emit directoryLent(false);
}

// Signals changes only. A save that ends in loading the file again starts two jobs, yet listeners
// hear busy once at the start and free once at the end.
void DirectorySession::setBusy(bool busy) {
    if (busy == m_busy) {
        return;
    }
    m_busy = busy;
    emit busyChanged(busy);
}

void DirectorySession::finish(const Done& done, bool succeeded) {
    // Freed before `done` is called, because `done` may start the next operation, which would be
    // refused while the session is busy. `done` may be empty, as it is when save() comes to a
    // rebuilt base.
    setBusy(false);
    if (done) {
        done(succeeded);
    }
}

// Only stores its arguments and works out the folder; nothing is loaded yet. The services and the
// chooser are kept as pointers and must outlive their use here.
void DirectorySession::start(WindowServices& services, DirectoryChooser& chooser,
                             const std::string& lastName) {
    m_services = &services;
    m_chooser = &chooser;
    const QString folder =
        services.workingFolder.isEmpty() ? QDir::currentPath() : services.workingFolder;
    // Made absolute so that a later change of the process's current folder does not move the
    // directory files. The normal form drops dots: /a/./b/../c becomes /a/c.
    m_workingFolder = std::filesystem::absolute(folder.toStdString()).lexically_normal();
    m_workingFolderReadOnly = !isFolderWritable(m_workingFolder);
    m_currentName = lastName;
}

// The signal goes out before the table is handed over, so its readers can stop before the caller
// changes it. Returns null, without a signal, when no directory is loaded.
Table* DirectorySession::tableForChange(TableKind table) {
    if (!m_directory) {
        return nullptr;
    }
    emit tableAboutToChange(table);
    return &m_directory->table(table);
}

// Only the signals of tableForChange() are wanted here; the returned tables are not used.
void DirectorySession::stopReaders() {
    tableForChange(TableKind::Residential);
    tableForChange(TableKind::Organisation);
}

// Follows m_currentName at the moment of the call. Jobs therefore take the path by value when they
// start, and switchTo() changes the name before it loads.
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

// When loading fails, show() is not reached and a directory already shown stays as it is.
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
    // The name changes hands three times. Going from A to B, it is B while the file is looked for
    // and loaded, A again while unsaved changes are settled, since saving writes to filePath(),
    // and B once they are settled. Leaving out the middle step would save A's edits to B's file.
    const std::string shown = m_currentName;
    m_currentName = name;
    loadCurrent([this, shown, done](Loaded loaded) {
        const std::string loadedName = m_currentName;  // a directory made for a missing file
        m_currentName = shown;
        // The way back for a failed load and for a refused switch: the chooser returns to the
        // directory still shown.
        const auto kept = [this, shown, done] {
            m_chooser->selectListedEntry(FileNameToEntry(shown));
            finish(done, false);
        };
        if (!loaded.directory) {
            kept();
            return;
        }
        // A std::function has to be copyable, so the loaded directory sits behind a shared pointer
        // that the callback can copy. It is dropped with the callback if the user cancels.
        auto held = std::make_shared<Loaded>(std::move(loaded));
        settleChanges([this, loadedName, held, kept, done](bool settled) {
            if (!settled) {
                kept();
                return;
            }
            m_currentName = loadedName;
            // The chooser may have moved while the question was open: it names what is shown.
            m_chooser->selectListedEntry(FileNameToEntry(m_currentName));
            // Sent while the old directory is still in place but the current name is already the
            // new one.
            emit directoryReplacing();
            show(std::move(*held));
            finish(done, true);
        });
    });
}

// Calls `loaded` exactly once per finished attempt, with a null directory when there is none. With
// no file it is called before this method returns; otherwise it comes with the job's result.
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

// A notice does not by itself mean failure: the directory is handed on whether or not there was
// something to say, and it is null only if the load gave none.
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
    // The old directory is held until the signal below returns, so readers that still point into
    // it stay valid while they change over.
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
    // The form with an error code does not throw; a path that cannot be examined counts as
    // missing.
    if (std::filesystem::exists(filePath(), error)) {
        return true;
    }
    NewDirectoryDialog& dialog = m_services->newBase;
    dialog.setWorkingFolder(QDir(QString::fromStdString(m_workingFolder.string())));
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    if (confirmed || m_chooser->entryCount() == 0) {
        const Status created = dialog.createDirectory();
        if (created) {
            // The name typed in the dialog may differ from the one asked for. If B was missing and
            // the user made C, the session goes on with C, which is why callers read m_currentName
            // again afterwards.
            m_currentName = dialog.directoryName().toStdString();
            // Added first, because selecting an entry that is not listed does nothing.
            m_chooser->addEntry(FileNameToEntry(m_currentName));
            m_chooser->selectListedEntry(FileNameToEntry(m_currentName));
        } else {
            m_services->boxes.error(messages::failureText(created.reason()));
        }
    }
    // Looks at the disk again instead of keeping a flag. This covers a cancelled dialog and a
    // failed creation alike: the file for the current name is there or it is not.
    return std::filesystem::exists(filePath(), error);
}

void DirectorySession::settleBeforeLeaving(Done done) {
    if (m_busy) {
        done(false);
        return;
    }
    // finish() is needed even on success, because saving leaves the session busy.
    settleChanges([this, done](bool settled) { finish(done, settled); });
}

// Leaves freeing the session to the caller. `settled` may be called before this returns, when
// there is nothing to save or the answer is not Yes, or later, when the save has ended. It gets
// false if the changes must stay, and then they are still marked unsaved.
void DirectorySession::settleChanges(Done settled) {
    if (!m_unsavedChanges) {
        settled(true);
        return;
    }
    switch (m_services->boxes.confirmOrCancel(messages::kSaveQuestion)) {
        case Answer::Yes:
            writeChanges([this, settled](WriteOutcome written) {
                // Loading it again would be undone by the leaving: the edits just go.
                const bool left =
                    written == WriteOutcome::BaseRebuilt
                        ? askLoadAgain()
                        : written == WriteOutcome::Written || written == WriteOutcome::Merged;
                if (left) {
                    // A written or merged save has cleared the mark already in showWritten(); this
                    // line matters when the base was rebuilt and the user gives the edits up.
                    setUnsavedChanges(false);
                }
                settled(left);
            });
            return;
        case Answer::No:
            setUnsavedChanges(false);
            settled(true);
            return;
        default:
            settled(false);
    }
}

void DirectorySession::save() {
    if (m_busy) {
        return;
    }
    writeChanges([this](WriteOutcome written) {
        if (written == WriteOutcome::BaseRebuilt) {
            // Freeing the session passes to settleRebuiltBase(), which may start a load first.
            settleRebuiltBase({});
        } else {
            setBusy(false);
        }
    });
}

// The save reads the directory on the job's thread and a merge loads it again, so no reader is
// handed it meanwhile.
void DirectorySession::writeChanges(std::function<void(WriteOutcome)> written) {
    // A directory copied from a server has no file to write to. The result is Failed at once, with
    // no job and no message.
    if (!m_directory || !m_serverTown.empty()) {
        written(WriteOutcome::Failed);
        return;
    }
    stopReaders();
    lend(true);
    runShortJob<WriteResult>(
        [path = filePath(), directory = m_directory] {
            // Both tables are locked for writing, since a merge changes them. The order,
            // residential before organisation, is the same as in optimise(); taking them in
            // opposite orders in two places could deadlock.
            const auto residential = directory->residential.guard.write();
            const auto organisation = directory->organisation.guard.write();
            return saveChanges(path, *directory);
        },
        [this, written](const WriteResult& result) {
            // Taken back before the result is shown, because showWritten() may send
            // directoryLoaded, on which readers turn to the directory again.
            lend(false);
            showWritten(result);
            written(result.outcome());
        });
}

void DirectorySession::showWritten(const WriteResult& result) {
    // This outcome needs a question, not a notice, and the callers ask it in their own way.
    if (result.outcome() == WriteOutcome::BaseRebuilt) {
        return;
    }
    const std::string notice = messages::writeOutcomeNotice(result, filePath().string());
    if (!result) {
        m_services->boxes.error(notice);
        return;
    }
    setUnsavedChanges(false);
    emit saved();
    if (result.outcome() == WriteOutcome::Merged) {
        // A merge changes the contents of the same directory object, so the readers have to be
        // told although m_directory has not been replaced. They are told before the message box
        // opens and blocks.
        emit directoryLoaded();
        emit directoryReread();
        m_services->boxes.information(notice);
    }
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
    // The edits are given up only once the new load has succeeded. If it fails, the directory in
    // memory and its unsaved mark stay.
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

// Restores the file only and does not load it. `done` gets true when there is a restored file for
// the caller to load, and false in all other cases.
void DirectorySession::restore(Done done) {
    if (!m_directory || m_busy || !m_serverTown.empty() ||
        m_directory->header.restoreMark().empty()) {
        done(false);
        return;
    }
    // The copy keeps the directory alive while the question is open, so a new one cannot take its
    // address and pass for it in stillShown(). The same is done in optimise().
    const std::shared_ptr<Directory> asked = m_directory;
    if (m_services->boxes.confirm(messages::restoreQuestion(m_currentName)) != Answer::Yes ||
        !stillShown(asked)) {
        done(false);
        return;
    }
    // The mark is cleared before the job and put back if the restore does not happen, so edits
    // that are still only in memory are offered for saving later.
    const bool hadChanges = m_unsavedChanges;
    setUnsavedChanges(false);
    // Works from the path and the stamp alone and does not touch the directory in memory, so no
    // lending is needed.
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
    // Readers are stopped only after the user has agreed, so a refusal disturbs nothing.
    stopReaders();
    lend(true);
    const auto indexing = [this](OptimisationStage stage) {
        if (stage == OptimisationStage::Indexing) {
            // The stage is reported on the job's thread, where widgets must not be touched. With
            // the session as context the call is queued to the session's own thread. The splash
            // exists by then, as runJob() makes it before starting the work.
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
            // As after a save, the directory is taken back before any signal makes readers use it.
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
        // A failure may come after the directory in memory was loaded again. Its contents are then
        // new to the readers even though no optimised file was written.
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
    // The file now holds the new base data, so it is loaded afresh. The result is true even if
    // this load fails, because the optimisation itself succeeded; the old directory then stays
    // shown.
    loadCurrent([this, done](Loaded loaded) {
        if (loaded.directory) {
            show(std::move(loaded));
        }
        finish(done, true);
    });
}

// Added before the session is free: a close waiting for the paste then asks to save its records.
void DirectorySession::paste(TableKind table, std::function<std::string()> taken,
                             std::function<void(const std::optional<PasteResult>&)> pasted) {
    // A refused paste returns without calling `taken` or `pasted`.
    if (!m_directory || m_busy || !m_serverTown.empty()) {
        return;
    }
    Table* changed = tableForChange(table);
    lend(true);
    runShortJob<std::optional<PasteResult>>(
        [changed, held = m_directory, taken = std::move(taken)] {  // held: keeps `changed`
            // The text is fetched on the job's thread before the lock is taken, so the table is
            // locked only while records are added. Only this one table is locked and only its
            // readers were stopped.
            const std::string text = taken();
            const auto writing = changed->guard.write();
            return pasteRecords(*changed, text, LineEnds::CarriageReturn);
        },
        [this, pasted](const std::optional<PasteResult>& result) {
            lend(false);
            pasted(result);
            setBusy(false);
        });
}

void DirectorySession::storeWidths(const ColumnWidths& residential,
                                   const ColumnWidths& organisation) {
    if (!m_directory || m_busy || !m_serverTown.empty()) {
        return;
    }
    // The job writes a copy of the header: the window reads the directory's meanwhile.
    struct Stored {
        WriteResult result;
        DirectoryHeader header;
    };
    runShortJob<Stored>(
        [path = filePath(), header = m_directory->header, residential, organisation]() mutable {
            WriteResult result = storeColumnWidths(path, header, residential, organisation);
            return Stored{std::move(result), std::move(header)};
        },
        [this, directory = m_directory](Stored stored) {
            if (stored.result) {
                // Taken over only when the file was written, so a failure leaves the header in
                // memory as it was. The captured pointer, not m_directory, makes sure it goes back
                // to the directory it was copied from.
                directory->header = std::move(stored.header);
            } else {
                m_services->boxes.error(
                    messages::writeOutcomeNotice(stored.result, filePath().string()));
            }
            setBusy(false);
        });
}

// Copying a town from a server is a load without a file.
template void DirectorySession::runJob<CopiedTown>(const char*, std::function<CopiedTown()>,
                                                   std::function<void(CopiedTown)>);

// Compares the objects, not their names: loading the same file again while a question was open
// counts as a replacement. The user is told here, so callers only have to stop.
bool DirectorySession::stillShown(const std::shared_ptr<Directory>& asked) {
    if (m_directory == asked) {
        return true;
    }
    m_services->boxes.information(messages::kDirectoryReplaced);
    return false;
}

}  // namespace qd
