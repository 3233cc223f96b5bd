#pragma once

// The towns the all-towns window searches: every entry of the directory chooser, loaded in the
// background while the window is open. The main window's current town is its session's
// directory, shared rather than loaded again, so its unsaved changes are what is found; when the
// session loads another directory, that one takes its place and the town it leaves is loaded
// again from its file (its unsaved changes were saved or given up).

#include <QObject>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "search/town_loading.h"
#include "source/town_search.h"
#include "window/directory/town_list_model.h"

namespace qd {

class DirectorySession;

class TownCollection : public QObject {
    Q_OBJECT

public:
    TownCollection(DirectorySession& session, std::vector<TownPlace> places,
                   QObject* parent = nullptr);
    ~TownCollection() override;

    // Takes the session's directory and loads the other towns.
    void startLoading();

    // Indexed like the places; a town not (yet) loaded, or failed, is null.
    const TownList& towns() const { return m_towns; }
    const TownPlace& place(std::size_t town) const { return m_places[town]; }
    std::size_t count() const { return m_places.size(); }
    std::size_t loadedCount() const;

    // The session loaded a directory: it becomes its town's directory.
    void followSession();
    // Long work changes the session's directory: its town is not searched until it is back.
    void leaveSession();

signals:
    // A town arrived from its file, or another directory became the current one.
    void townsChanged();
    // A town could not be loaded: said once, with its reason (the text names the town).
    void townFailed(const QString& text);

private:
    enum class State { Loading, Loaded, Failed };

    void load(const std::vector<std::size_t>& towns);
    void take(std::size_t town, std::uint64_t ticket, TownArrival arrival);
    std::size_t placeOf(const std::string& entry, const std::filesystem::path& file);

    DirectorySession& m_session;
    std::vector<TownPlace> m_places;
    TownList m_towns;
    std::vector<State> m_states;
    std::vector<std::uint64_t> m_tickets;  // per town: its latest load
    std::size_t m_current = SIZE_MAX;      // the town shared with the session
    std::vector<std::unique_ptr<TownLoader>> m_loaders;
};

}  // namespace qd
