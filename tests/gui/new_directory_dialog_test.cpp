#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include "doubles/scripted_message_boxes.h"
#include "store/cp1251.h"
#include "store/field_tables.h"
#include "window/dialogs/information_window.h"
#include "window/dialogs/new_directory_dialog.h"

namespace qd {

class NewDirectoryDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void initialValues();
    void lengthLimits_data();
    void lengthLimits();
    void checkBoxes();
    void tabOrder();
    void valuesForCreation();
    void replaceQuestion_data();
    void replaceQuestion();
    void noQuestionForANewFile();
    void createsTheDirectoryFile();
    void f1ShowsTheHelp();
    void shiftEnterGoesBack();

private:
    template <class T>
    T* control(const char* name) const {
        // Ends the program on an unknown name, so the result is never null.
        T* found = m_dialog->findChild<T*>(name);
        if (found == nullptr) {
            qFatal("no control %s", name);
        }
        return found;
    }

    // Removed with its contents when replaced in the next init() or when the test object goes.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<InformationWindow> m_help;
    std::unique_ptr<test::ScriptedMessageBoxes> m_boxes;
    // Declared last and therefore destroyed first: the dialog is constructed with references to
    // the help window and the message boxes.
    std::unique_ptr<NewDirectoryDialog> m_dialog;
};

void NewDirectoryDialogTest::init() {
    m_folder = std::make_unique<QTemporaryDir>();
    m_help = std::make_unique<InformationWindow>();
    m_boxes = std::make_unique<test::ScriptedMessageBoxes>();
    m_dialog = std::make_unique<NewDirectoryDialog>(*m_help, *m_boxes);
    // Must come before anything that looks for or creates a directory file, so that the path is
    // taken from the temporary folder.
    m_dialog->setWorkingFolder(QDir(m_folder->path()));
}

void NewDirectoryDialogTest::cleanup() {
    // The dialog goes before the help window it was given by reference.
    m_dialog.reset();
    m_help.reset();
}

void NewDirectoryDialogTest::initialValues() {
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Параметры новой базы"));
    QCOMPARE(control<QLineEdit>("Edit1")->text(), QStringLiteral("Новый справочник"));
    // The "c" that begins the second word is Latin.
    QCOMPARE(control<QLineEdit>("Edit2")->text(),
             QStringLiteral("Телефонный ") + QChar('c') + QStringLiteral("правочник"));
    QCOMPARE(control<QSpinBox>("SpinEdit1")->value(), 6);
    QCOMPARE(control<QSpinBox>("SpinEdit1")->minimum(), 4);
    QCOMPARE(control<QSpinBox>("SpinEdit1")->maximum(), 7);
    QCOMPARE(control<QLineEdit>("Edit3")->text(), QString());
    QCOMPARE(control<QGroupBox>("GroupBox1")->title(),
             QStringLiteral("Поля для квартирных телефонов"));
    QCOMPARE(control<QGroupBox>("GroupBox2")->title(),
             QStringLiteral("Поля для телефонов организаций"));
    QCOMPARE(control<QPushButton>("OKBtn")->text(), QStringLiteral("Создать базу"));
    QVERIFY(control<QPushButton>("OKBtn")->isDefault());
    QCOMPARE(control<QPushButton>("CancelBtn")->text(), QStringLiteral("Отмена"));
}

void NewDirectoryDialogTest::lengthLimits_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("limit");
    QTest::newRow("name") << "Edit1" << 30;
    QTest::newRow("window caption") << "Edit2" << 50;
    QTest::newRow("description") << "Edit3" << 250;
}

// Text is cut after the change, whether typed or pasted.
void NewDirectoryDialogTest::lengthLimits() {
    QFETCH(QString, edit);
    QFETCH(int, limit);
    auto* field = control<QLineEdit>(qPrintable(edit));
    // A text of exactly the limit has to survive. The letter takes two bytes in UTF-8, so counting
    // bytes would cut 30 of them to 15.
    const QString within(limit, QChar(u'ж'));
    field->setText(within);
    QCOMPARE(field->text(), within);
    field->setText(within + QStringLiteral("лишнее"));
    QCOMPARE(field->text(), within);
    field->clear();
    // Three more than allowed are typed one by one: for the name 33 keys, of which 30 letters
    // remain.
    QTest::keyClicks(field, QString(limit + 3, QLatin1Char('z')));
    QCOMPARE(field->text(), QString(limit, QLatin1Char('z')));
}

// Every box starts checked; those of the fields every directory has cannot be cleared.
void NewDirectoryDialogTest::checkBoxes() {
    for (TableKind table : {TableKind::Residential, TableKind::Organisation}) {
        for (const FieldDescriptor& field : fieldDescriptors(table)) {
            const auto* box = control<QCheckBox>(std::string(field.checkBoxName).c_str());
            QCOMPARE(box->text().toStdString(), std::string(field.checkBoxCaption));
            QVERIFY(box->isChecked());
            // A mandatory field shows as a checked box that is disabled, so the choice is visible
            // but fixed.
            QCOMPARE(box->isEnabled(), field.optional);
            // Right to left puts the box to the right of its caption.
            QCOMPARE(box->layoutDirection(), Qt::RightToLeft);
        }
    }
    // One box per field of the two tables and no others.
    QCOMPARE(m_dialog->findChildren<QCheckBox*>().size(), 15);
}

void NewDirectoryDialogTest::tabOrder() {
    m_dialog->show();
    control<QPushButton>("OKBtn")->setFocus();
    QStringList visited;
    // One step for each of the 17 names expected below. Tab passes over disabled widgets, which is
    // why only 11 of the 15 check boxes occur.
    for (int i = 0; i < 17; ++i) {
        QWidget* focus = m_dialog->focusWidget();
        // The focus may be reported on the editor inside the spin box; the spin box is then
        // recorded instead.
        if (auto* spin = qobject_cast<QSpinBox*>(focus->parentWidget())) {
            focus = spin;
        }
        visited << focus->objectName();
        QTest::keyClick(m_dialog->focusWidget(), Qt::Key_Tab);
    }
    const QStringList expected{"OKBtn",      "CancelBtn",  "CheckBox3",  "CheckBox4",  "CheckBox5",
                               "CheckBox6",  "CheckBox7",  "Edit1",      "Edit2",      "SpinEdit1",
                               "CheckBox15", "CheckBox10", "CheckBox11", "CheckBox12", "CheckBox13",
                               "CheckBox14", "Edit3"};
    QCOMPARE(visited, expected);
}

void NewDirectoryDialogTest::valuesForCreation() {
    // Blanks and tabs around the name are dropped both from the name and from the file name made
    // of it.
    control<QLineEdit>("Edit1")->setText(QStringLiteral("  Демоград \t"));
    control<QLineEdit>("Edit2")->setText(QStringLiteral("Справочник Демограда"));
    control<QLineEdit>("Edit3")->setText(QStringLiteral("Все улицы"));
    control<QSpinBox>("SpinEdit1")->setValue(7);
    control<QCheckBox>("CheckBox5")->setChecked(false);
    control<QCheckBox>("CheckBox15")->setChecked(false);

    QCOMPARE(m_dialog->directoryName(), QStringLiteral("Демоград"));
    QCOMPARE(m_dialog->directoryFile(),
             std::filesystem::path(QDir(m_folder->path()).filePath("Демоград.qd").toStdString()));
    const NewDirectoryParams params = m_dialog->params();
    QCOMPARE(params.caption, utf8ToCp1251("Справочник Демограда"));
    QCOMPARE(params.description, utf8ToCp1251("Все улицы"));
    // The number of digits is handed on as text, not as a number.
    QCOMPARE(params.digitsText, std::string("7"));
    // A set bit is a field to include. One box was cleared in each table: of the 7 residential
    // bits bit 4 is off, and of the 8 organisation bits bit 2.
    QCOMPARE(params.residentialFields.to_ulong(), 0b1101111UL);
    QCOMPARE(params.organisationFields.to_ulong(), 0b11111011UL);

    // A name of blanks alone is empty after trimming and gives way to the fixed name.
    control<QLineEdit>("Edit1")->setText(QStringLiteral("   "));
    QCOMPARE(m_dialog->directoryName(), QStringLiteral("User_Base"));
}

void NewDirectoryDialogTest::replaceQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("yes replaces") << int(Answer::Yes) << true;
    QTest::newRow("no keeps the dialog open") << int(Answer::No) << false;
}

void NewDirectoryDialogTest::replaceQuestion() {
    QFETCH(int, answer);
    QFETCH(bool, closes);
    // An empty file is enough, as the question depends on the file being there. The blank before
    // the name typed below checks that the trimmed name is the one looked up.
    QFile existing(QDir(m_folder->path()).filePath("Город.qd"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    control<QLineEdit>("Edit1")->setText(QStringLiteral(" Город"));
    // Queued before the click, because the question is asked and answered while click() runs.
    m_boxes->answerNext(static_cast<Answer>(answer));

    m_dialog->show();
    control<QPushButton>("OKBtn")->click();

    const std::vector<test::ShownBox> expected{
        {BoxKind::Confirm, "База Город.qd\r\n  уже существует. Заменить её?"}};
    QVERIFY(m_boxes->shown() == expected);
    QCOMPARE(m_dialog->isVisible(), !closes);
    // After No the dialog is still open and its result is simply the initial one, which equals
    // Rejected.
    QCOMPARE(m_dialog->result(), closes ? int(QDialog::Accepted) : int(QDialog::Rejected));
    // The edit keeps the text as typed; trimming affects only the values read from it.
    QCOMPARE(control<QLineEdit>("Edit1")->text(), QStringLiteral(" Город"));
}

void NewDirectoryDialogTest::noQuestionForANewFile() {
    m_dialog->show();
    // Enter in an edit presses the default button, so this takes the same path as a click on it.
    QTest::keyClick(control<QLineEdit>("Edit1"), Qt::Key_Return);
    QVERIFY(m_boxes->shown().empty());
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));

    // The same dialog is shown again with Accepted left from before, so Esc has to set the result
    // anew.
    m_dialog->show();
    QTest::keyClick(control<QLineEdit>("Edit1"), Qt::Key_Escape);
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QVERIFY(!m_dialog->isVisible());
}

void NewDirectoryDialogTest::createsTheDirectoryFile() {
    control<QLineEdit>("Edit1")->setText(QStringLiteral("Новоград"));
    // Works without the dialog having been shown or accepted, from the current contents of its
    // controls.
    QVERIFY(m_dialog->createDirectory().ok());
    QVERIFY(QFileInfo::exists(QDir(m_folder->path()).filePath("Новоград.qd")));
}

// The help opens over the modal dialog, modal itself so that it can be read and closed; the
// dialog is then back in front. Shown alone later, the information is modeless again.
void NewDirectoryDialogTest::f1ShowsTheHelp() {
    // open() shows the dialog modally and returns at once, where exec() would block the test.
    m_dialog->open();
    QTest::keyClick(control<QLineEdit>("Edit2"), Qt::Key_F1);
    QVERIFY(m_help->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), m_help.get());
    QVERIFY(m_help->findChild<QPlainTextEdit*>("Memo2")->isVisible());
    QVERIFY(m_dialog->isVisible());
    QTest::keyClick(m_help->findChild<QPlainTextEdit*>("Memo2"), Qt::Key_Escape);
    QVERIFY(!m_help->isVisible());
    // Closing the help must end only its own modality and leave the dialog modal beneath it.
    QCOMPARE(QApplication::activeModalWidget(), m_dialog.get());
    m_dialog->reject();
    m_help->showInformation();
    QVERIFY(!m_help->isModal());
    m_dialog->open();

    // Hidden first, so that a help window still open from above cannot be mistaken for one opened
    // by Ctrl+F1. Only F1 without a modifier asks for help.
    m_help->hide();
    QTest::keyClick(control<QLineEdit>("Edit2"), Qt::Key_F1, Qt::ControlModifier);
    QVERIFY(!m_help->isVisible());
}

void NewDirectoryDialogTest::shiftEnterGoesBack() {
    m_dialog->show();
    control<QLineEdit>("Edit2")->setFocus();
    // Shift+Enter moves to the previous field and must not reach the default button, which would
    // accept and close the dialog.
    QTest::keyClick(control<QLineEdit>("Edit2"), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(m_dialog->focusWidget(), control<QLineEdit>("Edit1"));
    QVERIFY(m_dialog->isVisible());
}

}  // namespace qd

QTEST_MAIN(qd::NewDirectoryDialogTest)
#include "new_directory_dialog_test.moc"
