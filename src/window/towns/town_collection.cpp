/*
 * Keeps places, directories, states and tickets in vectors that share one town index. load()
 * raises the tickets and starts a loader, whose callback only posts to this object's thread; there
 * take() accepts or drops the arrival. followSession() puts the session's directory into its
 * town's slot and sends the town it leaves back through load().
 */
#include "window/towns/town_collection.h"

#include <QMetaObject>
#include <algorithm>

#include "search/town_columns.h"
#include "selection/directory_entries.h"
#include "window/directory/directory_session.h"
#include "window/platform/text_conversion.h"
#include "window/platform/window_texts.h"

namespace qd {

// m_places is declared before the vectors sized from it, so it is already filled when they are
// made; moving that declaration down would break their sizes.
TownCollection::TownCollection(DirectorySession& session, std::vector<TownPlace> places,
                               QObject* parent)
    : QObject(parent),
      m_session(session),
      m_places(std::move(places)),
      m_towns(m_places.size()),
      m_states(m_places.size(), State::Loading),
      m_tickets(m_places.size(), 0) {}

// The loaders report on their own threads until stopped; their last reports die with this object.
TownCollection::~TownCollection() {
    for (const auto& loader : m_loaders) {
        loader->stop();
    }
}

void TownCollection::startLoading() {
    // Comes first because it sets m_current, which the loop skips. With no session directory
    // m_current stays SIZE_MAX and all towns are loaded from their files.
    followSession();
    std::vector<std::size_t> others;
    for (std::size_t town = 0; town < m_places.size(); ++town) {
        if (town != m_current) {
            others.push_back(town);
        }
    }
    load(others);
}

std::size_t TownCollection::loadedCount() const {
    return static_cast<std::size_t>(std::count(m_states.begin(), m_states.end(), State::Loaded));
}

void TownCollection::load(const std::vector<std::size_t>& towns) {
    if (towns.empty()) {
        return;
    }
    std::vector<TownSource> sources;
    std::vector<std::uint64_t> tickets;
    for (const std::size_t town : towns) {
        m_states[town] = State::Loading;
        // A first load gives a town ticket 1 and a reload ticket 2, so a late arrival still
        // carrying 1 is dropped by take().
        tickets.push_back(++m_tickets[town]);
        sources.push_back({m_places[town].file, nullptr});
    }
    m_loaders.push_back(std::make_unique<TownLoader>(
        std::move(sources), [this, towns, tickets](TownArrival arrival) {
            // The index counts within this batch, not within the places: with towns {0, 2, 3},
            // index 1 is town 2.
            const std::size_t town = towns[arrival.index];
            const std::uint64_t ticket = tickets[arrival.index];
            QMetaObject::invokeMethod(
                this, [this, town, ticket, arrival] { take(town, ticket, arrival); },
                Qt::QueuedConnection);
        }));
}

// Only the latest load of a town counts, and none while the session's directory stands for it.
void TownCollection::take(std::size_t town, std::uint64_t ticket, TownArrival arrival) {
    if (town == m_current || ticket != m_tickets[town]) {
        return;
    }
    if (arrival.directory == nullptr) {
        m_states[town] = State::Failed;
        emit townFailed(fromUtf8(
            messages::townFailureText(townDisplayName(m_places[town].entry),
                                      messages::loadNotice(arrival.status, arrival.shownPath,
                                                           arrival.reason, kDefaultWebAddress))));
        return;
    }
    m_towns[town] = std::move(arrival.directory);
    m_states[town] = State::Loaded;
    emit townsChanged();
}

void TownCollection::followSession() {
    const auto directory = m_session.sharedDirectory();
    if (directory == nullptr) {
        return;
    }
    // A town shown from a server stands for none of the folder's.
    const std::size_t current =
        m_session.serverTown().empty()
            ? placeOf(FileNameToEntry(m_session.currentName()), m_session.filePath())
            : SIZE_MAX;
    const std::size_t left = m_current;
    // From here on take() refuses arrivals for this town, so a load still under way cannot replace
    // the session's directory.
    m_current = current;
    if (current != SIZE_MAX) {
        m_towns[current] = directory;
        m_states[current] = State::Loaded;
    }
    // Going from town 2 to town 5 empties slot 2 and reads it from its file again. Staying on the
    // same town reloads nothing, and SIZE_MAX means there was no town to leave.
    if (left != SIZE_MAX && left != current) {
        m_towns[left] = nullptr;
        load({left});
    }
    emit townsChanged();
}

void TownCollection::leaveSession() {
    // m_current is kept, so file arrivals for this town are still refused, and the next
    // followSession() can fill the slot again.
    if (m_current != SIZE_MAX) {
        m_towns[m_current] = nullptr;
        emit townsChanged();
    }
}

// A directory new to the chooser (created or dropped meanwhile) joins at the end.
std::size_t TownCollection::placeOf(const std::string& entry, const std::filesystem::path& file) {
    const auto found =
        std::find_if(m_places.begin(), m_places.end(),
                     [&entry](const TownPlace& place) { return place.entry == entry; });
    if (found != m_places.end()) {
        return static_cast<std::size_t>(found - m_places.begin());
    }
    // The four vectors must grow together to keep one index valid in all of them. Adding at the
    // end leaves earlier indices, including those held by running loads, unchanged.
    m_places.push_back({entry, file});
    m_towns.push_back(nullptr);
    m_states.push_back(State::Loading);
    m_tickets.push_back(0);
    return m_places.size() - 1;
}

}  // namespace qd
