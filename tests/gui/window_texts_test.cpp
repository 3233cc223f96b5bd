/*
 * Compares the Russian texts built by the messages functions, character for character, with the
 * wording expected for given codes, names and counts. The larger sets are tables: a _data function
 * fills rows, and the test function of the same name runs once for each. Enum values travel
 * through the tables as int and are cast back before the call. No window is opened and the tests
 * share no state, so their order does not matter. Whoever changes a wording, a space or a \r\n in
 * the messages has to change it here too.
 */
#include <QtTest>
#include <cerrno>
#include <string>

#include "editing/paste.h"
#include "store/optimiser.h"
#include "window/platform/text_conversion.h"
#include "window/platform/window_texts.h"

namespace qd {

// The window's wording of what the core reports as codes, and of its composed questions.
class WindowTextsTest : public QObject {
    Q_OBJECT

private slots:
    void failures_data();
    void failures();
    void loadNotices_data();
    void loadNotices();
    void writeOutcomes();
    void optimisationQuestionsAndNotice();
    void restoreQuestion();
    void refusedLines();
    void townCounterTakesTheGenitiveOfItsTotal();
    void townFailures();
    void dialing();
    void counter();
};

void WindowTextsTest::failures_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("fileKind");
    QTest::addColumn<QString>("text");
    // The lambda turns the enums into the int columns and the UTF-8 literal into a QString. The
    // file kind comes last with a default because few failures depend on it.
    const auto row = [](const char* name, FailureKind kind, FileAction action, int error,
                        const char* text, FileKind fileKind = FileKind::Other) {
        QTest::newRow(name) << static_cast<int>(kind) << static_cast<int>(action) << error
                            << static_cast<int>(fileKind) << QString::fromUtf8(text);
    };
    row("open, missing", FailureKind::SystemError, FileAction::Open, ENOENT,
        "Не удалось открыть «/д/Город.qd»:\r\nнет такого файла или папки.");
    row("write, disk full", FailureKind::SystemError, FileAction::Write, ENOSPC,
        "Не удалось записать «/д/Город.qd»:\r\nна диске нет места.");
    // An error number without a wording of its own is shown as the bare number, so the user still
    // has something to report.
    row("an error without words of its own", FailureKind::SystemError, FileAction::Replace, 9999,
        "Не удалось заменить «/д/Город.qd»:\r\nошибка системы № 9999.");
    // No system error is involved here, hence 0; the reason is worded from the file kind instead.
    row("a FIFO", FailureKind::NotRegularFile, FileAction::Open, 0,
        "Не удалось открыть «/д/Город.qd»:\r\nэто именованный канал (FIFO), а не обычный файл.",
        FileKind::Fifo);
    row("read-only", FailureKind::ReadOnlyFile, FileAction::Write, 0,
        "Не удалось записать «/д/Город.qd»:\r\nфайл только для чтения.");
    // Two paths appear in this text: the directory file that was to be locked and the lock file
    // that would not open. The reason, EISDIR worded as a folder, belongs to the second.
    row("lock file a folder", FailureKind::LockNotOpened, FileAction::Open, EISDIR,
        "Не удалось занять «/д/Город.qd» для записи:\r\nне открывается файл блокировки "
        "«/д/Город.qd.lock»: это папка.");
    // Here the second path is worded as the folder in which the new file was to be made. The path
    // ends in .lock only because all rows share the same pair of paths.
    row("no new file", FailureKind::NoNewFile, FileAction::Create, EACCES,
        "Не удалось создать новый файл в папке «/д/Город.qd.lock» для «/д/Город.qd»:\r\n"
        "доступ запрещён.");
    // This text names no file, unlike the damaged layout below, which does.
    row("damaged header", FailureKind::DamagedHeader, FileAction::Write, 0,
        "Поврежден заголовок.\r\nСохранение не возможно.");
    row("damaged layout", FailureKind::DamagedLayout, FileAction::Write, 0,
        "Файл - /д/Город.qd поврежден.\r\nБаза не изменена.");
}

void WindowTextsTest::failures() {
    QFETCH(int, kind);
    QFETCH(int, action);
    QFETCH(int, error);
    QFETCH(int, fileKind);
    QFETCH(QString, text);
    // Each row gets both paths, whether or not its text uses the second. u8path() reads the
    // literals as UTF-8 whatever the system's narrow encoding is.
    const Failure failure{.kind = static_cast<FailureKind>(kind),
                          .action = static_cast<FileAction>(action),
                          .path = std::filesystem::u8path("/д/Город.qd"),
                          .other = std::filesystem::u8path("/д/Город.qd.lock"),
                          .error = error,
                          .fileKind = static_cast<FileKind>(fileKind)};
    QCOMPARE(fromUtf8(messages::failureText(failure)), text);
}

void WindowTextsTest::loadNotices_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    const auto row = [](const char* name, LoadStatus status, const std::string& text) {
        QTest::newRow(name) << static_cast<int>(status) << fromUtf8(text);
    };
    // An empty text means there is nothing to tell the user. A missing file gives none either.
    row("clean", LoadStatus::Ok, "");
    row("missing", LoadStatus::MissingFile, "");
    // After another version or a damaged change block the base itself is still usable, and the
    // text says that the program works with its initial state. The rows for a damaged header or
    // base promise no such thing.
    row("other version", LoadStatus::VersionMismatch,
        "Файл - towns/Town.qd -Несоответствие версии.\r\nРаботает исходный вариант базы.");
    row("damaged change block", LoadStatus::DamagedChangeBlock,
        "Файл - towns/Town.qd поврежден.\r\nРаботает исходный вариант базы.");
    row("damaged header", LoadStatus::DamagedHeader,
        "Поврежден заголовок.\r\nФайл справочника «towns/Town.qd» поврежден.");
    // The address passed to loadNotice() ends this text; no other row shows it.
    row("unknown format", LoadStatus::UnsupportedFormat,
        "Неподдерживаемый формат базы.\r\nНовая весия программы на: \r\nhttp://example.net/qd");
    row("damaged base", LoadStatus::DamagedBase, "Файл справочника «towns/Town.qd» поврежден.");
    // The only row whose text comes from the failure passed along; the other statuses are worded
    // without it.
    row("unreadable", LoadStatus::CannotOpen,
        "Не удалось прочитать «towns/Town.qd»:\r\nошибка ввода-вывода.");
}

void WindowTextsTest::loadNotices() {
    QFETCH(int, status);
    QFETCH(QString, text);
    const Failure unreadable{.kind = FailureKind::SystemError,
                             .action = FileAction::Read,
                             .path = "towns/Town.qd",
                             .error = EIO};
    QCOMPARE(fromUtf8(messages::loadNotice(static_cast<LoadStatus>(status), "towns/Town.qd",
                                           unreadable, "http://example.net/qd")),
             text);
}

// The outcomes of another program's use are worded for the file the window shows; a failure
// by its own reason.
void WindowTextsTest::writeOutcomes() {
    // A successful write yields an empty string, so there is nothing to show.
    QCOMPARE(messages::writeOutcomeNotice(WriteResult(WriteOutcome::Written, "a.qd"), "a.qd"),
             std::string());
    // The result carries "a.qd" and the call "/д/a.qd"; the second must appear, being the name of
    // the file the window shows.
    QCOMPARE(messages::writeOutcomeNotice(WriteResult(WriteOutcome::Busy, "a.qd"), "/д/a.qd"),
             messages::directoryBusy("/д/a.qd"));
    // For a failure the text is exactly that of failureText(), so its own path and reason are
    // used.
    const Failure readOnly{.kind = FailureKind::ReadOnlyFile, .path = "a.qd"};
    QCOMPARE(messages::writeOutcomeNotice(WriteResult(Status::failure(readOnly)), "a.qd"),
             messages::failureText(readOnly));
}

void WindowTextsTest::optimisationQuestionsAndNotice() {
    // A fresh estimate is not defined, so the question ends without any figures.
    OptimisationEstimate estimate;
    QCOMPARE(messages::optimiseQuestion("Town", estimate),
             std::string("Вы Действительно хотите выполнить\r\n  оптимизацию базы \"Town.qd\" ?\r\n"
                         " (все изменения базы пользователем \r\n"
                         "  после оптимизации будут зафиксированы)"));
    estimate.defined = true;
    // The figures arrive as text padded on the left, and the padding is kept. "  2" follows "в "
    // and gives three spaces, while " 1.1" follows "в" directly and gives one.
    estimate.speedUpText = "  2";
    estimate.memoryText = " 1.1";
    QCOMPARE(messages::optimiseQuestion("Town", estimate),
             std::string("Вы Действительно хотите выполнить\r\n  оптимизацию базы \"Town.qd\" ?\r\n"
                         " (все изменения базы пользователем \r\n"
                         "  после оптимизации будут зафиксированы)\r\n"
                         " По грубой оценке скорость загрузки базы\r\n"
                         " возрастет в   2 раз, при работе про-\r\n"
                         " грамме понадобится в 1.1 раза меньше\r\n"
                         " памяти."));
    // The first number counts the residential telephones, the second those of organisations;
    // different values show that they are not swapped.
    QCOMPARE(messages::optimisationDone(5, 120),
             std::string("База Оптимизирована.\r\n5 квартирных телефонов и\r\n120 телефонов "
                         "организаций."));
}

void WindowTextsTest::restoreQuestion() {
    // The name is passed without its extension; the message adds .qd and the quotes.
    QCOMPARE(messages::restoreQuestion("Town"),
             std::string("Вы Действительно хотите восстановить\r\n  исходное систояние базы "
                         "\"Town.qd\" ?\r\n (все изменения базы пользователем \r\n  после "
                         "оптимизации будут анулированы)"));
}

void WindowTextsTest::refusedLines() {
    PasteResult pasted;
    // Nothing refused gives an empty string, so a paste without refusals needs no message.
    QCOMPARE(messages::refusedLines(pasted), std::string());
    // Each pair is a line number and the length of its record. 64001 is just one over the limit of
    // 64000, and ten million gives the same wording, since the text states the limit and not the
    // length. The messages are joined by \r\n with none after the last.
    pasted.refused = {{3, 64001}, {4, 10'000'000}};
    QCOMPARE(messages::refusedLines(pasted),
             std::string("Строка 3 не вставлена:\r\nзапись длиннее 64000 знаков.\r\n"
                         "Строка 4 не вставлена:\r\nзапись длиннее 64000 знаков."));
}

// The total alone decides the form of the noun. Totals ending in 1 take справочника, as 1, 21 and
// 101 do, except those ending in 11: both 11 and 111 take справочников. The searched count plays
// no part, as 11 из 11 and 5 из 21 show.
void WindowTextsTest::townCounterTakesTheGenitiveOfItsTotal() {
    const struct {
        std::size_t searched;
        std::size_t total;
        const char* text;
    } cases[] = {
        {0, 1, "0 из 1 справочника"},     {3, 10, "3 из 10 справочников"},
        {2, 2, "2 из 2 справочников"},    {11, 11, "11 из 11 справочников"},
        {5, 21, "5 из 21 справочника"},   {40, 111, "40 из 111 справочников"},
        {7, 101, "7 из 101 справочника"},
    };
    for (const auto& c : cases) {
        QCOMPARE(messages::townCounterText(c.searched, c.total), std::string(c.text));
    }
}

void WindowTextsTest::townFailures() {
    QCOMPARE(messages::townFailureText("Город", "Заголовок повреждён."),
             std::string("Город: Заголовок повреждён."));
    // An empty reason stands for a file that was not found, and the message supplies the wording
    // itself.
    QCOMPARE(messages::townFailureText("Город", ""),
             std::string("Город: файл справочника не найден."));
}

// The number reaches the question grouped and as UTF-8.
void WindowTextsTest::dialing() {
    // The number is cut after the second and the fourth character and the rest stays together:
    // 1234567 becomes 12-34-567.
    QCOMPARE(messages::dialQuestion("1234567"),
             std::string("Вы уверены, что хотите\r\nнабрать номер: 12-34-567?"));
    // Three bytes, one to a letter, that are not valid UTF-8 and must come out as Нет. The same
    // cuts apply to them: Не, then т, then an empty rest, which leaves the hyphen at the end.
    QCOMPARE(messages::dialQuestion("\xCD\xE5\xF2"),
             std::string("Вы уверены, что хотите\r\nнабрать номер: Не-т-?"));
    QCOMPARE(messages::dialFailure(DialFailure::NoFreeModem, {}),
             std::string("Не обнаружен свободный модем."));
    // The port's name appears only in this failure; the other two are given an empty one.
    QCOMPARE(messages::dialFailure(DialFailure::CannotOpenPort, "Com3"),
             std::string("Невозможно открыть Com3"));
    QCOMPARE(messages::dialFailure(DialFailure::CannotDial, {}),
             std::string("Невозможно набрать номер"));
}

// A screen reader hears the count with its caption, and that nothing was found when the counter
// stays empty.
void WindowTextsTest::counter() {
    // The first value is the count, the second tells that there are more than that. 1000 with the
    // flag set reads "более 1000", and a default value gives an empty counter.
    QCOMPARE(messages::counterText({237, false}), std::string("237 зап."));
    QCOMPARE(messages::counterText({1000, true}), std::string("более 1000 зап."));
    QCOMPARE(messages::counterText({}), std::string());
    QCOMPARE(messages::counterAnnouncement({237, false}), std::string("Выбрано: 237 зап."));
    QCOMPARE(messages::counterAnnouncement({1000, true}), std::string("Выбрано: более 1000 зап."));
    // The visible counter is empty in this case, but the announcement must still say something, so
    // it has a sentence of its own instead of the caption with nothing after it.
    QCOMPARE(messages::counterAnnouncement({}), std::string("Записей не найдено"));
}

}  // namespace qd

// Provides main() without an application object, which is enough because the tests only build and
// compare strings.
QTEST_APPLESS_MAIN(qd::WindowTextsTest)
#include "window_texts_test.moc"
