#pragma once

// The directory the window shows: the loaded directory, its file as an absolute path, whether it
// may be written, and whether it holds changes not yet saved. Saving, restoring, optimising,
// storing the column widths and loading another directory happen here; questions and failures
// go through the message boxes of the window services. The window mirrors the unsaved changes
// into its save action and refills its tables when a directory has been loaded.
//
// Loading, switching, saving, restoring, optimising and storing the widths run their file work
// off the window's thread: the session is busy meanwhile, a modal splash says what is being done
// and takes the input (a save and the widths, too short for a text of their own, hold the input
// under the hourglass instead), and the command's continuation runs once the work is done. While
// a save, a paste or an optimisation works on the loaded directory, no reader is handed it
// (sharedDirectory is null).

#include <QObject>
#include <QThreadPool>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "editing/paste.h"
#include "store/directory.h"
#include "store/loader.h"
#include "store/optimiser.h"
#include "store/saving.h"

namespace qd {

class DirectoryChooser;
class InputHold;
class JobRunner;
class SplashWindow;
struct WindowServices;

// A town copied from a directory server, or why it was not (UTF-8).
struct CopiedTown {
    std::unique_ptr<Directory> directory;
    std::string failure;
};

class DirectorySession : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool unsavedChanges READ hasUnsavedChanges NOTIFY unsavedChangesChanged)

public:
    explicit DirectorySession(QObject* parent = nullptr);
    ~DirectorySession() override;

    // Once, before anything is loaded: the services and the chooser the session works with, and
    // the directory name the last run left (UTF-8, relative to the working folder, no ".qd").
    void start(WindowServices& services, DirectoryChooser& chooser, const std::string& lastName);

    // Null until a directory is loaded. Readers that outlive a switch hold the shared one, which
    // is null while long work changes the directory.
    const Directory* directory() const { return m_directory.get(); }
    std::shared_ptr<const Directory> sharedDirectory() const {
        return m_lent ? nullptr : m_directory;
    }
    // A table about to be changed: its readers stop first (tableAboutToChange).
    Table* tableForChange(TableKind table);

    const std::filesystem::path& workingFolder() const { return m_workingFolder; }
    bool workingFolderReadOnly() const { return m_workingFolderReadOnly; }
    // UTF-8 name relative to the working folder, without ".qd".
    const std::string& currentName() const { return m_currentName; }
    void setCurrentName(const std::string& name) { m_currentName = name; }
    std::filesystem::path filePath() const;
    bool readOnly() const { return m_readOnly; }
    // The name (UTF-8) of the town shown from a directory server, tied to no file and read-only;
    // empty while a file is shown. The current name stays the last file's.
    const std::string& serverTown() const { return m_serverTown; }

    // True while long work on the directory runs: the window offers no other command meanwhile.
    bool busy() const { return m_busy; }

    bool hasUnsavedChanges() const { return m_unsavedChanges; }
    void setUnsavedChanges(bool unsaved);

    // What a command reports once its work is done: true when it did what it was asked.
    using Done = std::function<void(bool)>;

    // Loads the current directory in the background, offering a new one first when its file is
    // missing; done(false) when it does not load (a message named it).
    void load(Done done);
    // Makes `name` current once its directory has loaded (in the background) and the unsaved
    // changes of the shown one are settled; done(false) when it does not load, or the user keeps
    // the shown directory: it stays current, with its unsaved changes.
    void switchTo(const std::string& name, Done done);
    // Before the window closes: asks whether to save unsaved changes, and saves them in the
    // background when told to. done(false) when the user cancels or the wanted save fails: the
    // changes stay, still unsaved, and so must their directory. Without a save, done runs before
    // this returns.
    void settleBeforeLeaving(Done done);
    // Saves the changes in the background; a failure is shown and leaves them unsaved. When
    // another program rebuilt the file meanwhile, the user may load it again instead.
    void save();
    // Asks, then puts the file back into its optimised state; done(true) when the file was
    // restored and must be loaded again.
    void restore(Done done);
    // Asks, then rebuilds the file with the given column widths and loads it; done(true) when
    // rebuilt.
    void optimise(const ColumnWidths& residential, const ColumnWidths& organisation, Done done);
    // Adds a record to `table` for every line of the text `taken` gives, both off the window's
    // thread, the directory lent meanwhile; `pasted` runs with the outcome (none when the store
    // is damaged), the session still busy.
    void paste(TableKind table, std::function<std::string()> taken,
               std::function<void(const std::optional<PasteResult>&)> pasted);
    // Writes the widths into the file's header in the background; a failure is shown.
    void storeWidths(const ColumnWidths& residential, const ColumnWidths& organisation);
    // Shows the town `name` that `copy` takes from a directory server in the background, once
    // the unsaved changes of the shown directory are settled; done(false) when it could not be
    // copied (a message said why) or the user keeps the shown directory.
    void showFromServer(const std::string& name, std::function<CopiedTown()> copy, Done done);

signals:
    void unsavedChangesChanged(bool unsaved);
    // Long work began or ended.
    void busyChanged(bool busy);
    // Long work changes the directory on another thread (true), or has given it back: no reader
    // may touch it meanwhile. Lending is told while the directory may still be written, so that
    // an open edit is committed first.
    void directoryLent(bool lent);
    // Whatever reads the table must stop before it changes.
    void tableAboutToChange(TableKind table);
    // Another directory (or the same one anew) replaced the loaded one.
    void directoryLoaded();
    // A switch is certain: the shown directory gives way to another one (or to itself anew).
    void directoryReplacing();
    // The unsaved changes were written to the file.
    void saved();
    // The loaded directory was read again from its file without a switch (a save merged with
    // another program's, or loaded again after another program rebuilt it). It has been shown
    // (directoryLoaded); its tables must be listed afresh.
    void directoryReread();

private:
    // False when the current file is still missing once the user was offered a new directory.
    bool settleMissingFile();
    // A directory loaded, and whether its file may be written: both found off the window's
    // thread.
    struct Loaded {
        std::unique_ptr<Directory> directory;
        bool readOnly = false;
        std::string serverTown;  // empty for a file
    };
    // The current directory from its file, loaded in the background; no directory when it does
    // not load (its message was shown).
    void loadCurrent(std::function<void(Loaded)> loaded);
    std::unique_ptr<Directory> takeLoaded(LoadResult loaded);
    // Work on `m_jobs`; the splash shows `caption` until `done` has run.
    template <class Result>
    void runJob(const char* caption, std::function<Result()> work,
                std::function<void(Result)> done);
    // The same without a splash: the input is held until `done` has run.
    template <class Result>
    void runShortJob(std::function<Result()> work, std::function<void(Result)> done);
    void setBusy(bool busy);
    void lend(bool lent);
    void finish(const Done& done, bool succeeded);
    void showOptimised(const OptimisationResult& result, Done done);
    void show(Loaded loaded);
    // Asks about unsaved changes and saves them when told to; `settled` as settleBeforeLeaving's
    // done, the session still busy when a save ran.
    void settleChanges(Done settled);
    // Writes the unsaved changes in the background and shows how that went, but for a file
    // another program rebuilt since it was loaded: nothing was written then, and the caller
    // settles it. The session stays busy for the caller to finish.
    void writeChanges(std::function<void(WriteOutcome)> written);
    void showWritten(const WriteResult& result);
    // Asks whether to load a file another program rebuilt again, losing the edits (true), or to
    // keep working with them unsaved.
    bool askLoadAgain();
    // Asks that, and loads the file again in the background when told to; done(true) when it was
    // loaded again.
    void settleRebuiltBase(Done done);
    // Stops every search over the stores before a write that may load them again.
    void stopReaders();
    // After a question: false, and said, when the directory it was about is no longer shown.
    bool stillShown(const std::shared_ptr<Directory>& asked);

    WindowServices* m_services = nullptr;
    DirectoryChooser* m_chooser = nullptr;
    // Shared, so that a search still walking the previous directory keeps its store alive.
    std::shared_ptr<Directory> m_directory;
    std::filesystem::path m_workingFolder;
    bool m_workingFolderReadOnly = false;
    std::string m_currentName;
    bool m_readOnly = false;
    std::string m_serverTown;
    bool m_unsavedChanges = false;
    bool m_busy = false;
    bool m_lent = false;  // long work changes the directory
    JobRunner* m_jobs = nullptr;
    QThreadPool m_disposal;                  // frees the directories the window has left
    std::unique_ptr<SplashWindow> m_splash;  // shown while long work runs, kept for the next
    std::unique_ptr<InputHold> m_inputHold;  // while short work runs
};

}  // namespace qd
