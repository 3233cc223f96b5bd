#pragma once

// Texts that the directory operations hand to the window (UTF-8). "\r\n" is the line break the
// message boxes show.

#include <cstddef>
#include <string>
#include <string_view>

#include "store/write_outcome.h"

namespace qd {
struct OptimisationEstimate;
}

namespace qd::messages {

inline constexpr std::string_view kDefaultWebAddress = "https://qd.example.org";

inline constexpr std::string_view kNoDirectory =
    "Для работы программы\r\nсоздайте базу пользователя.\r\nили загрузите готовые с сайта\r\n";
inline constexpr std::string_view kUnsupportedFormat =
    "Неподдерживаемый формат базы.\r\nНовая весия программы на: \r\n";
// Shown before a start that found no directory to show ends the program.
inline constexpr std::string_view kNothingLoaded =
    "Ни один справочник не удалось загрузить.\r\nРабота не возможна.";
inline constexpr std::string_view kBaseVariantInUse = "Работает исходный вариант базы.";
inline constexpr std::string_view kSaveQuestion = "Сохранить изменения базы?";
inline constexpr std::string_view kDamagedHeaderNoSave =
    "Поврежден заголовок.\r\nСохранение не возможно.";
// A directory that may not be written: the title says so, the hints of its editing commands say
// why.
inline constexpr std::string_view kReadOnlyTitle = "только чтение";
inline constexpr std::string_view kReadOnlyReason =
    "Справочник открыт только для чтения: его файл или папка закрыты для записи.";
// Said for a few seconds after the changes were saved, in the place of the counter's caption.
inline constexpr std::string_view kChangesSaved = "Сохранено";

std::string versionMismatch(std::string_view path);
std::string damagedChangeBlock(std::string_view path);
// A directory file that cannot be loaded: the file is blamed, never the program.
std::string damagedDirectoryFile(std::string_view path);
std::string damagedDirectoryHeader(std::string_view path);
// The stored offsets of the file do not fit it; the rewrite was refused.
std::string damagedFileLayout(std::string_view path);

// Confirmation questions; `directoryName` is the current directory name without extension.
std::string restoreQuestion(std::string_view directoryName);
// Without defined estimates (no records at all) the question leaves out the estimate sentence.
std::string optimiseQuestion(std::string_view directoryName, const OptimisationEstimate& estimate);

// Another program's use of the same directory file, as the window words it; `path` as the user
// named the file.
std::string directoryBusy(std::string_view path);
std::string changesMerged(std::string_view path);
// The same written, but the file could not be loaded again: the window lacks the other's records
// and its edits stay unsaved.
std::string mergedNotReloaded(std::string_view path);
// Said when another program optimised or restored the file since it was loaded and nothing was
// written; the edits stay in the window.
std::string baseRebuilt(std::string_view path);
// The same as a question; the answers are the two captions below, with their Alt letters.
std::string baseRebuiltQuestion(std::string_view path);
inline constexpr std::string_view kLoadAgain = "&Загрузить заново";
inline constexpr std::string_view kKeepWorking = "&Продолжить работу";

// Captions the window shows in more than one place.
inline constexpr std::string_view kAllTownsSearch = "Поиск по всем справочникам";
inline constexpr std::string_view kResidentialCaption = "Квартирные";
inline constexpr std::string_view kOrganisationCaption = "Организации";
// The window's text for a write that did not simply go through: Merged, Busy and BaseRebuilt
// in the window's words, a failure with its own reason; empty for Written.
std::string writeOutcomeNotice(const WriteResult& result, std::string_view path);
// A pasted line whose record would not fit; `line` counts from 1.
std::string pastedLineTooLong(std::size_t line, std::size_t limit);

// The same for qdtool, in English.
namespace english {
std::string directoryBusy(std::string_view path);
std::string changesMerged(std::string_view path);
std::string mergedNotReloaded(std::string_view path);
std::string baseRebuilt(std::string_view path);
std::string lineTooLong(std::size_t line, std::size_t length, std::size_t limit);
// Why Windows refused a name: it holds a character that no Windows file name may hold.
inline constexpr char kForbiddenWindowsName[] =
    "Windows allows none of \\ / : * ? \" < > | in a file name";
}  // namespace english

// Asked before the record of a grid row is deleted; number and name as the row shows them.
inline std::string deleteRecordQuestion(std::string_view number, std::string_view name) {
    return "Удалить запись для абонента\r\nс номером: " + std::string(number) + "\r\n" +
           std::string(name) + " ?";
}
// Said when what a question named went away while it was open; nothing is done.
inline constexpr std::string_view kRecordGone =
    "Запись, о которой шёл вопрос, уже удалена из справочника. Ничего не сделано.";
inline constexpr std::string_view kDirectoryReplaced =
    "Справочник, о котором шёл вопрос, уже сменился другим. Ничего не сделано.";
// Asked before a new directory replaces an existing file; `fileName` carries the extension.
inline std::string replaceDirectoryQuestion(std::string_view fileName) {
    return "База " + std::string(fileName) + "\r\n" + "  уже существует. Заменить её?";
}

}  // namespace qd::messages
