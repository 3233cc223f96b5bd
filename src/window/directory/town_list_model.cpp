/*
 * Keeps the entries in a vector sorted on insertion, so a row number is a vector index and shifts
 * when an earlier entry is added. Clearing and inserting are bracketed by Qt's model
 * notifications, which keep attached views in step. The UTF-8 strings become QString for display
 * and comparison.
 */
#include "window/directory/town_list_model.h"

#include <QCollator>

#include "selection/directory_entries.h"

namespace qd {

int TownListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant TownListModel::data(const QModelIndex& index, int role) const {
    // entry() does not check its row, so an index past the end must stop here.
    if (!index.isValid() || index.row() >= rowCount() ||
        (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return {};
    }
    return QString::fromStdString(entry(index.row()));
}

// One collator for every comparison: making one per comparison costs more than comparing.
bool TownListModel::entryLess(const std::string& a, const std::string& b) {
    static const QCollator collator = [] {
        QCollator made;
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return collator.compare(QString::fromStdString(a), QString::fromStdString(b)) < 0;
}

void TownListModel::clear() {
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

int TownListModel::add(const std::string& entry) {
    if (const int found = find(entry); found >= 0) {
        return found;
    }
    int row = 0;
    // Entries that sort equal are passed too, so the new one lands after them; "b" added to "a",
    // "c" stops at row 1.
    while (row < rowCount() && !entryLess(entry, this->entry(row))) {
        ++row;
    }
    beginInsertRows({}, row, row);
    m_entries.insert(m_entries.begin() + row, entry);
    endInsertRows();
    return row;
}

int TownListModel::find(const std::string& entry) const {
    const QString wanted = QString::fromStdString(entry);
    for (int row = 0; row < rowCount(); ++row) {
        // Compares without the collator, so entries that merely sort equal can still count as
        // different.
        if (QString::fromStdString(this->entry(row)).compare(wanted, Qt::CaseInsensitive) == 0) {
            return row;
        }
    }
    return -1;
}

std::vector<TownPlace> TownListModel::places(const std::filesystem::path& workingFolder) const {
    std::vector<TownPlace> places;
    for (const std::string& entry : m_entries) {
        // The path join drops workingFolder when the directory name is absolute.
        places.push_back({entry, workingFolder / (EntryToDirectoryName(entry) + ".qd")});
    }
    return places;
}

}  // namespace qd
