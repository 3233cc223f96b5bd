#pragma once

// A drop-down list without free typing that keeps its entries in alphabetical order of the
// user's language, ignoring letter case.

#include <QComboBox>

namespace qd {

class SortedComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit SortedComboBox(QWidget* parent = nullptr);

    // Inserts the entry at its place in the order and returns its index.
    int addSorted(const QString& entry);
    // The order of the entries.
    static bool entryLess(const QString& a, const QString& b);
    // Index of the entry equal to `entry` when case is ignored; -1 when there is none.
    int findEntry(const QString& entry) const;
};

}  // namespace qd
