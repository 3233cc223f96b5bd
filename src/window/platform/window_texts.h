#pragma once

// The window's texts (UTF-8), in one table: its questions and notices, the captions shown in more
// than one place, and the core's failure codes in Russian. "\r\n" is the line break the message
// boxes show.

#include <cstddef>
#include <string>
#include <string_view>

#include "dialing/modem_dialing.h"
#include "search/result_counter.h"
#include "store/failure.h"
#include "store/loader.h"
#include "store/write_outcome.h"

namespace qd {
struct OptimisationEstimate;
struct PasteResult;
}  // namespace qd

namespace qd::messages {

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

// What a load found, as the window says it; empty for a clean load and a missing file.
// `webAddress` is where a newer version is offered.
std::string loadNotice(LoadStatus status, std::string_view shownPath, const Failure& reason,
                       std::string_view webAddress);
inline std::string loadNotice(const LoadResult& result, std::string_view webAddress) {
    return loadNotice(result.status, result.shownPath, result.reason, webAddress);
}

// Why an operation failed, naming the file and, where the system refused, its reason.
std::string failureText(const Failure& failure);

// Confirmation questions; `directoryName` is the current directory name without extension.
std::string restoreQuestion(std::string_view directoryName);
// Without defined estimates (no records at all) the question leaves out the estimate sentence.
std::string optimiseQuestion(std::string_view directoryName, const OptimisationEstimate& estimate);
// Said after optimisation.
std::string optimisationDone(std::size_t residentialCount, std::size_t organisationCount);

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
// The tab control of the two tables, as a screen reader names it.
inline constexpr std::string_view kTablesName = "Таблицы";
// The window's text for a write that did not simply go through: Merged, Busy and BaseRebuilt
// in the window's words, a failure with its own reason; empty for Written.
std::string writeOutcomeNotice(const WriteResult& result, std::string_view path);
// A pasted line whose record would not fit; `line` counts from 1.
std::string pastedLineTooLong(std::size_t line, std::size_t limit);
// What the window says about the refused lines of a paste; empty when there are none.
std::string refusedLines(const PasteResult& result);

// The counter of listed records: «237 зап.», «более 1000 зап.», empty when nothing is listed;
// the caption over it; and what a screen reader says once a search has listed its records, the
// counter with its caption or that nothing was found.
std::string counterText(const CounterState& state);
inline constexpr std::string_view kCounterCaption = "Выбрано:";
// The counter's tool tip when more records match than are listed.
inline constexpr std::string_view kCounterHint = "Уточните параметры выборки";
std::string counterAnnouncement(const CounterState& state);

// The all-towns search: «3 из 40 справочников», «1 из 21 справочника».
std::string townCounterText(std::size_t searched, std::size_t total);
// Why a town is not searched, from its load's notice; a missing file has none of its own.
std::string townFailureText(std::string_view townName, std::string_view loadNotice);
// An entry of the working folder named like a directory file that is no regular file (a folder,
// a FIFO, a device), left out of the towns.
std::string skippedEntryText(std::string_view fileName);

// Dialing: the question names the number cell (Windows-1251) as grouped for it.
inline constexpr std::string_view kLiftHandset =
    "После набора номера модемом\r\nснимите трубку и нажмите \"ОК\".";
std::string dialQuestion(std::string_view numberCell);
// `portName` names the modem's port for CannotOpenPort.
std::string dialFailure(DialFailure failure, std::string_view portName);
// The dial item's caption before the number is added, and why it is greyed when no modem
// answered.
inline constexpr std::string_view kDialItemCaption = "Набрать номер";
inline constexpr std::string_view kNoFreeModemHint =
    "Модем не найден: ни один порт из настройки ModemPorts не отвечает или все заняты";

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

// The all-towns window's search on a directory server.
inline constexpr std::string_view kServerChoice = "&Сервер:";
inline constexpr std::string_view kServerLineName = "Сервер справочников";
inline constexpr std::string_view kServerLineHint = "service=qd или host=… dbname=qd user=…";
inline constexpr std::string_view kServerStateName = "Состояние сервера";
inline constexpr std::string_view kServerNotConnected =
    "Не удалось подключиться к серверу справочников: ";
inline constexpr std::string_view kServerRefused = "Сервер справочников отказал в поиске: ";
inline constexpr std::string_view kServerLost = "Связь с сервером справочников прервана: ";
inline constexpr std::string_view kServerSearching = "Идёт поиск на сервере справочников…";
// A town the folder lacks, opened from the server.
inline constexpr std::string_view kServerCopyRefused =
    "Сервер справочников отказал в выдаче справочника: ";
inline constexpr std::string_view kTownLeftServer =
    "Этого справочника больше нет на сервере справочников.";
std::string serverTownFailure(std::string_view townName, std::string_view reason);
inline constexpr std::string_view kServerTownTitle = "с сервера справочников, только чтение";
inline constexpr std::string_view kServerTownReason =
    "Справочник открыт с сервера справочников: его можно только просматривать.";
// What the chooser shows while such a town is shown.
std::string serverTownChoice(std::string_view townName);

}  // namespace qd::messages
