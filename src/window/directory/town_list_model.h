#pragma once

// The towns the user may open: the directory files of the working folder and those opened from
// elsewhere, as the chooser's entries (« Город», « Город *папка»), kept in alphabetical order of
// the user's language, letter case ignored. The chooser shows this model, and the all-towns
// window searches its towns, so that both always name the same ones.

#include <QAbstractListModel>
#include <filesystem>
#include <string>
#include <vector>

namespace qd {

// A town as the all-towns window loads it.
struct TownPlace {
    std::string entry;  // the chooser's entry (UTF-8)
    std::filesystem::path file;
};

class TownListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    explicit TownListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The order of the entries.
    static bool entryLess(const std::string& a, const std::string& b);

    void clear();
    // Inserts the entry at its place in the order, unless it is there already; returns its row.
    int add(const std::string& entry);
    // The row of the entry equal to `entry` when case is ignored; -1 when there is none.
    int find(const std::string& entry) const;
    const std::string& entry(int row) const { return m_entries[static_cast<std::size_t>(row)]; }
    // Every town, its file found from its entry in `workingFolder`.
    std::vector<TownPlace> places(const std::filesystem::path& workingFolder) const;

private:
    std::vector<std::string> m_entries;
};

}  // namespace qd
