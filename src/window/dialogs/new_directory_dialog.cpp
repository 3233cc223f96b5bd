/*
 * Builds the form for a new directory in code and turns its controls into the path and values a
 * directory file is written from. The constructor makes the edits, check boxes and buttons first,
 * because the tab order and the event filter work on controls that already exist. The accessors
 * keep no copies: each call reads the controls as they stand. Pressing OK only settles whether an
 * existing file may be replaced and closes the form; the file is written when the caller then
 * calls createDirectory().
 */
#include "window/dialogs/new_directory_dialog.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "store/format.h"
#include "window/dialogs/information_window.h"
#include "window/platform/message_boxes.h"
#include "window/platform/object_names.h"
#include "window/platform/text_conversion.h"
#include "window/platform/window_look.h"
#include "window/platform/window_texts.h"

namespace qd {
namespace {

// The three text limits count UTF-16 units, as QString::size() does, so a Cyrillic letter counts
// as one.
constexpr int kNameLimit = 30;
constexpr int kCaptionLimit = 50;
constexpr int kDescriptionLimit = 250;
constexpr int kFewestDigits = 4;
constexpr int kMostDigits = 7;
constexpr QSize kDesignSize(488, 194);

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Text beyond the limit is cut after each change rather than refused while typing.
QLineEdit* limitedEdit(QWidget* parent, const char* name, int limit, const QString& initial) {
    auto* edit = named(new QLineEdit(initial, parent), name);
    // Cutting calls setText(), which emits textChanged again from inside this handler. The nested
    // call finds the text at the limit and stops, so there is no endless loop. Pasting 35
    // characters into an edit limited to 30 keeps the first 30 and leaves the cursor at the end.
    // The initial text is set before the connection and so is not cut.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, limit](const QString& now) {
        if (now.size() > limit) {
            edit->setText(now.left(limit));
        }
    });
    return edit;
}

// A caption above the control it names.
void addLabelled(QGridLayout* grid, int row, int column, const char* labelName, const char* caption,
                 QWidget* control) {
    auto* label = named(new QLabel(text(caption), control->parentWidget()), labelName);
    label->setBuddy(control);
    // Each labelled control takes two grid rows, `row` and `row + 1`, so a caller has to step by
    // two.
    grid->addWidget(label, row, column);
    grid->addWidget(control, row + 1, column);
}

}  // namespace

NewDirectoryDialog::NewDirectoryDialog(InformationWindow& help, MessageBoxes& boxes,
                                       QWidget* parent)
    : QDialog(parent), m_help(help), m_boxes(boxes) {
    setObjectName(QStringLiteral("OKBottomDlg"));
    setWindowTitle(QStringLiteral("Параметры новой базы"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    buildEdits(*layout);
    layout->addWidget(
        buildGroup(TableKind::Residential, "GroupBox1", "Поля для квартирных телефонов"));
    layout->addWidget(
        buildGroup(TableKind::Organisation, "GroupBox2", "Поля для телефонов организаций"));
    buildButtons(*layout);
    applyTabOrder();
    // The size is taken last because the hint covers only what is in the layout by then.
    // expandedTo() takes the larger value of each dimension: a hint of 520 by 180 against a scaled
    // design size of 488 by 194 gives 520 by 194.
    setFixedSize(sizeHint().expandedTo(scaled(kDesignSize, formScale(font()))));

    installEventFilter(this);
    // The search is recursive, so it also reaches the line edit inside the spin box, which is the
    // widget that gets the keys there. A control created after this loop would not be filtered.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

void NewDirectoryDialog::buildEdits(QVBoxLayout& layout) {
    m_edit1 = limitedEdit(this, "Edit1", kNameLimit, QStringLiteral("Новый справочник"));
    // The "c" that begins the second word is the Latin letter.
    m_edit2 = limitedEdit(this, "Edit2", kCaptionLimit, QStringLiteral("Телефонный cправочник"));
    m_spinEdit1 = named(new QSpinBox(this), "SpinEdit1");
    m_spinEdit1->setRange(kFewestDigits, kMostDigits);
    m_spinEdit1->setValue(6);
    m_edit3 = limitedEdit(this, "Edit3", kDescriptionLimit, QString());

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(1);
    addLabelled(grid, 0, 0, "Label1", "Имя базы", m_edit1);
    addLabelled(grid, 0, 1, "Label2", "Заголовок окна программы", m_edit2);
    addLabelled(grid, 2, 0, "Label3", "Количество цифр в номере", m_spinEdit1);
    addLabelled(grid, 2, 1, "Label4", "Описание", m_edit3);
    // Spare width is shared two to three in favour of the right column, which holds the two longer
    // texts.
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    layout.addLayout(grid);
}

// One check box per field, left to right in field order, each with its caption left of the box.
// The fields every directory has are checked for good.
QGroupBox* NewDirectoryDialog::buildGroup(TableKind table, const char* name, const char* title) {
    auto* group = named(new QGroupBox(text(title), this), name);
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(6, 2, 6, 2);
    const auto fields = fieldDescriptors(table);
    for (std::size_t f = 0; f < fields.size(); ++f) {
        auto* box = named(new QCheckBox(fromUtf8(fields[f].checkBoxCaption), group),
                          fields[f].checkBoxName);
        box->setLayoutDirection(Qt::RightToLeft);
        box->setChecked(true);
        // A disabled box stays checked, so params() reports a mandatory field as chosen without
        // treating it specially.
        box->setEnabled(fields[f].optional);
        row->addWidget(box);
        // Slots past the table's last field stay null. applyTabOrder() skips them, but params()
        // reads up to the table's field count without a null check, so the descriptors must fill
        // at least that many slots.
        m_checkBoxes[static_cast<std::size_t>(table)][f] = box;
    }
    row->addStretch();
    return group;
}

void NewDirectoryDialog::buildButtons(QVBoxLayout& layout) {
    auto* ok = named(new QPushButton(QStringLiteral("Создать базу"), this), "OKBtn");
    auto* cancel = named(new QPushButton(QStringLiteral("Отмена"), this), "CancelBtn");
    ok->setDefault(true);
    // accept() is virtual, so the click lands in this class's override and its question about an
    // existing file.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    layout.addLayout(row);
}

// OK, Cancel, the residential fields, name, caption, digits, the organisation fields, description.
void NewDirectoryDialog::applyTabOrder() {
    // The buttons have no members and are found by the object names buildButtons() gave them.
    // Renaming them there would put null pointers into the chain.
    std::vector<QWidget*> order{findChild<QPushButton*>(QStringLiteral("OKBtn")),
                                findChild<QPushButton*>(QStringLiteral("CancelBtn"))};
    const auto addGroup = [&](TableKind table) {
        for (QCheckBox* box : m_checkBoxes[static_cast<std::size_t>(table)]) {
            if (box != nullptr) {
                order.push_back(box);
            }
        }
    };
    addGroup(TableKind::Residential);
    order.insert(order.end(), {m_edit1, m_edit2, m_spinEdit1});
    addGroup(TableKind::Organisation);
    order.push_back(m_edit3);
    // The chain has to be built from the front, pair by pair: each call places the second widget
    // right after the first.
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

QString NewDirectoryDialog::directoryName() const {
    return fromUtf8(directoryNameFromInput(m_edit1->text().toStdString()));
}

QString NewDirectoryDialog::fileName() const {
    return directoryName() + QString::fromLatin1(format::kFileExtension);
}

std::filesystem::path NewDirectoryDialog::directoryFile() const {
    // QFileInfo makes the native path itself, so a Cyrillic name does not pass through a narrow
    // string on the way.
    return QFileInfo(m_workingFolder.filePath(fileName())).filesystemFilePath();
}

NewDirectoryParams NewDirectoryDialog::params() const {
    NewDirectoryParams params;
    params.caption = toCp1251(m_edit2->text());
    // A spin box emptied by the user hands over its empty text; creation reads it as 4.
    params.digitsText = m_spinEdit1->cleanText().toStdString();
    params.description = toCp1251(m_edit3->text());
    const auto& residential = m_checkBoxes[static_cast<std::size_t>(TableKind::Residential)];
    for (std::size_t f = 0; f < kResidentialFieldCount; ++f) {
        params.residentialFields.set(f, residential[f]->isChecked());
    }
    const auto& organisation = m_checkBoxes[static_cast<std::size_t>(TableKind::Organisation)];
    for (std::size_t f = 0; f < kOrganisationFieldCount; ++f) {
        params.organisationFields.set(f, organisation[f]->isChecked());
    }
    return params;
}

Status NewDirectoryDialog::createDirectory() const {
    return createDirectoryFile(directoryFile(), params());
}

void NewDirectoryDialog::accept() {
    // The question comes up only when the file exists. Any answer but Yes returns without closing,
    // so the form stays open with its values and another name can be typed.
    if (QFileInfo::exists(m_workingFolder.filePath(fileName())) &&
        m_boxes.confirm(messages::replaceDirectoryQuestion(fileName().toStdString())) !=
            Answer::Yes) {
        return;
    }
    QDialog::accept();
}

// Sees every key before the controls do. Enter alone is left to the buttons.
bool NewDirectoryDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QDialog::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Control combinations go to the control before F1 and Enter are looked at, so Ctrl+F1 does
    // not open the help.
    if (key->modifiers().testFlag(Qt::ControlModifier)) {
        return false;
    }
    if (key->key() == Qt::Key_F1) {
        m_help.showNewDirectoryHelp();
        return true;
    }
    // Return is the main key and Enter the one on the keypad. The keypad key carries a modifier of
    // its own, which is why Shift is tested as a flag and not compared with the whole set.
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && key->modifiers().testFlag(Qt::ShiftModifier)) {
        focusPreviousChild();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace qd
