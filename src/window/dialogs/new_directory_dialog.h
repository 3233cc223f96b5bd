#pragma once

// The parameters dialog of a new directory. It is created once at start-up and keeps what the
// user left in it between uses; on OK its values go to the directory creation of the core.

#include <QDialog>
#include <QDir>
#include <array>
#include <filesystem>

#include "store/directory_creation.h"
#include "store/field_tables.h"
#include "store/status.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class QVBoxLayout;

namespace qd {

class MessageBoxes;
class InformationWindow;

class NewDirectoryDialog : public QDialog {
    Q_OBJECT

public:
    NewDirectoryDialog(InformationWindow& help, MessageBoxes& boxes, QWidget* parent = nullptr);

    // Where new directories go and where an existing one is looked for; the process's current
    // folder unless set.
    void setWorkingFolder(const QDir& folder) { m_workingFolder = folder; }

    // The name typed in `Edit1` without blanks at its ends, or the default name.
    QString directoryName() const;
    std::filesystem::path directoryFile() const;
    NewDirectoryParams params() const;
    // Writes the new directory file from the values as they stand (also after a Cancel).
    Status createDirectory() const;

public slots:
    // Closing with OK asks first when the directory file exists already.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildEdits(QVBoxLayout& layout);
    void buildButtons(QVBoxLayout& layout);
    void applyTabOrder();
    // The directory name with the file extension.
    QString fileName() const;
    QGroupBox* buildGroup(TableKind table, const char* name, const char* title);

    InformationWindow& m_help;
    MessageBoxes& m_boxes;
    QDir m_workingFolder;

    QLineEdit* m_edit1 = nullptr;
    QLineEdit* m_edit2 = nullptr;
    QSpinBox* m_spinEdit1 = nullptr;
    QLineEdit* m_edit3 = nullptr;
    // Per table, in field order.
    std::array<std::array<QCheckBox*, kMaxFields>, 2> m_checkBoxes{};
};

}  // namespace qd
