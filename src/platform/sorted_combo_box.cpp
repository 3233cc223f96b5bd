/*
 * Keeps a non-editable combo box in case-insensitive order by finding each entry's place as it is
 * added; the order holds only for entries added through addSorted.
 */
#include "platform/sorted_combo_box.h"

#include <QCollator>

namespace qd {

SortedComboBox::SortedComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
}

int SortedComboBox::addSorted(const QString& entry) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    int index = 0;
    // With <=, an equal entry goes behind those already there.
    while (index < count() && collator.compare(itemText(index), entry) <= 0) {
        ++index;
    }
    insertItem(index, entry);
    return index;
}

int SortedComboBox::findEntry(const QString& entry) const {
    return findText(entry, Qt::MatchFixedString);
}

}  // namespace qd
