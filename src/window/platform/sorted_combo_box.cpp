/*
 * Places each new entry by a linear search with a case-insensitive collator.
 */
#include "window/platform/sorted_combo_box.h"

#include <QCollator>

namespace qd {

SortedComboBox::SortedComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
}

bool SortedComboBox::entryLess(const QString& a, const QString& b) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator.compare(a, b) < 0;
}

int SortedComboBox::addSorted(const QString& entry) {
    int index = 0;
    // Stops at the first entry that sorts after the new one, so equals keep insertion order: "b"
    // added to a, B, c gets index 2.
    while (index < count() && !entryLess(entry, itemText(index))) {
        ++index;
    }
    insertItem(index, entry);
    return index;
}

int SortedComboBox::findEntry(const QString& entry) const {
    return findText(entry, Qt::MatchFixedString);
}

}  // namespace qd
