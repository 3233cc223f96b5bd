/*
 * Builds the window's messages as UTF-8 strings from fixed Russian wording and the caller's paths,
 * names and counts. Small functions each word one case; writeOutcomeNotice() and loadNotice() pick
 * among them by outcome or status, and an empty string from these means there is nothing to tell.
 * The functions keep no state and show nothing themselves. Text that arrives in Windows-1251 has
 * to be converted before it is joined in, as dialQuestion() does.
 */
#include "window/platform/window_texts.h"

#include "dialing/number_grouping.h"
#include "editing/paste.h"
#include "store/cp1251.h"
#include "store/format.h"
#include "store/optimiser.h"

namespace qd::messages {

std::string versionMismatch(std::string_view path) {
    // The views are turned into std::string because operator+ in C++20 does not join a std::string
    // and a std::string_view.
    return "Файл - " + std::string(path) + " -Несоответствие версии." + "\r\n" +
           std::string(kBaseVariantInUse);
}

// Unlike damagedDirectoryFile(), this adds that the original variant of the base is in use, so it
// fits only a load that still left a base to work with.
std::string damagedChangeBlock(std::string_view path) {
    return "Файл - " + std::string(path) + " поврежден." + "\r\n" + std::string(kBaseVariantInUse);
}

std::string damagedDirectoryFile(std::string_view path) {
    return "Файл справочника «" + std::string(path) + "» поврежден.";
}

std::string damagedDirectoryHeader(std::string_view path) {
    return "Поврежден заголовок.\r\nФайл справочника «" + std::string(path) + "» поврежден.";
}

// The second line tells the user that the base is unchanged, so this may be used only where
// nothing was written.
std::string damagedFileLayout(std::string_view path) {
    return "Файл - " + std::string(path) + " поврежден." + "\r\n" + "База не изменена.";
}

std::string directoryBusy(std::string_view path) {
    return "База " + std::string(path) + "\r\n" +
           "сейчас записывается другой программой.\r\nИзменения не сохранены, " +
           "попробуйте ещё раз чуть позже.";
}

std::string changesMerged(std::string_view path) {
    return "База " + std::string(path) + "\r\n" +
           "была изменена другой программой после загрузки.\r\n" +
           "Её изменения сохранены вместе с вашими.";
}

std::string mergedNotReloaded(std::string_view path) {
    return "База " + std::string(path) + "\r\n" +
           "была изменена другой программой после загрузки.\r\n" +
           "Её изменения записаны вместе с вашими,\r\n" +
           "но загрузить базу заново не удалось: в окне их нет.\r\n" +
           "Сохраните ещё раз, и изменения будут объединены снова.";
}

std::string baseRebuilt(std::string_view path) {
    return "База " + std::string(path) + "\r\n" +
           "была перестроена другой программой после загрузки\r\n" +
           "(оптимизирована или восстановлена). Ваши изменения не записаны,\r\n" +
           "они остаются в окне.";
}

std::string writeOutcomeNotice(const WriteResult& result, std::string_view path) {
    switch (result.outcome()) {
        case WriteOutcome::Written:
            return {};
        case WriteOutcome::Merged:
            return changesMerged(path);
        case WriteOutcome::MergedNotReloaded:
            return mergedNotReloaded(path);
        case WriteOutcome::BaseRebuilt:
            return baseRebuilt(path);
        case WriteOutcome::Busy:
            return directoryBusy(path);
        // Leaves the switch for the return below it, the one case worded from the result's own
        // reason. With no default label, a compiler can warn when a new outcome is not handled.
        case WriteOutcome::Failed:
            break;
    }
    return failureText(result.reason());
}

std::string baseRebuiltQuestion(std::string_view path) {
    return "База " + std::string(path) + "\r\n" +
           "была перестроена другой программой после загрузки\r\n" +
           "(оптимизирована или восстановлена). Ваши изменения не записаны.\r\n" +
           "Загрузить базу заново (ваши изменения будут потеряны)\r\n" +
           "или продолжить работу с ними?";
}

// The limit is passed in rather than read here; refusedLines() hands over format::kMaxEditedText,
// so the number shown follows that constant.
std::string pastedLineTooLong(std::size_t line, std::size_t limit) {
    return "Строка " + std::to_string(line) + " не вставлена:\r\n" + "запись длиннее " +
           std::to_string(limit) + " знаков.";
}

std::string refusedLines(const PasteResult& result) {
    std::string text;
    for (const RefusedLine& refused : result.refused) {
        text +=
            (text.empty() ? "" : "\r\n") + pastedLineTooLong(refused.line, format::kMaxEditedText);
    }
    return text;
}

std::string counterText(const CounterState& state) {
    if (state.records == 0) {
        return {};
    }
    // The count is that of the records listed; hintShown puts «более» before it, so 1000 reads
    // «более 1000 зап.».
    return (state.hintShown ? "более " : "") + std::to_string(state.records) + " зап.";
}

std::string counterAnnouncement(const CounterState& state) {
    // Handled first because counterText() is empty for 0, which would leave the caption with
    // nothing after it.
    if (state.records == 0) {
        return "Записей не найдено";
    }
    return std::string(kCounterCaption) + " " + counterText(state);
}

// After «из» the noun takes the genitive: singular after 1, 21, 31..., but not after 11.
std::string townCounterText(std::size_t searched, std::size_t total) {
    // Only total decides the form, not searched: 21 leaves 1 and 21, so singular; 111 leaves 1 but
    // also 11, so plural; 0 is plural as well.
    const bool singular = total % 10 == 1 && total % 100 != 11;
    return std::to_string(searched) + " из " + std::to_string(total) +
           (singular ? " справочника" : " справочников");
}

std::string townFailureText(std::string_view townName, std::string_view loadNotice) {
    // An empty notice is read as a missing file, as loadNotice() returns nothing for one. It
    // returns nothing for a clean load too, so call this only for a town that failed to load. The
    // view points at a literal or at the argument, and both outlast the return statement.
    const std::string_view reason =
        loadNotice.empty() ? std::string_view("файл справочника не найден.") : loadNotice;
    return std::string(townName) + ": " + std::string(reason);
}

std::string skippedEntryText(std::string_view fileName) {
    // The reason is passed as if it were a load notice, so skipped entries and failed towns read
    // alike: name, colon, reason.
    return townFailureText(fileName, "это не обычный файл, он пропущен.");
}

std::string dialQuestion(std::string_view numberCell) {
    // The number is grouped while still in Windows-1251 and converted afterwards; the rest of the
    // sentence is UTF-8 already, and mixing the two would garble it.
    return "Вы уверены, что хотите\r\nнабрать номер: " + cp1251ToUtf8(questionNumber(numberCell)) +
           "?";
}

std::string dialFailure(DialFailure failure, std::string_view portName) {
    switch (failure) {
        case DialFailure::NoFreeModem:
            return "Не обнаружен свободный модем.";
        case DialFailure::CannotOpenPort:
            return "Невозможно открыть " + std::string(portName);
        case DialFailure::CannotDial:
            break;
    }
    // Reached for CannotDial; portName is not used here, nor for NoFreeModem.
    return "Невозможно набрать номер";
}

std::string loadNotice(LoadStatus status, std::string_view shownPath, const Failure& reason,
                       std::string_view webAddress) {
    switch (status) {
        case LoadStatus::Ok:
        case LoadStatus::MissingFile:
            // A missing file is silent here as well; where it has to be explained,
            // townFailureText() supplies the words.
            return {};
        case LoadStatus::VersionMismatch:
            return versionMismatch(shownPath);
        case LoadStatus::DamagedChangeBlock:
            return damagedChangeBlock(shownPath);
        case LoadStatus::CannotOpen:
            // The one status that uses reason; webAddress likewise matters only for
            // UnsupportedFormat.
            return failureText(reason);
        case LoadStatus::DamagedHeader:
            return damagedDirectoryHeader(shownPath);
        case LoadStatus::UnsupportedFormat:
            return std::string(kUnsupportedFormat) + std::string(webAddress);
        case LoadStatus::DamagedBase:
            // DamagedBase shares the return after the switch, which also gives a status outside
            // the listed ones a text.
            break;
    }
    return damagedDirectoryFile(shownPath);
}

std::string optimisationDone(std::size_t residentialCount, std::size_t organisationCount) {
    return "База Оптимизирована.\r\n" + std::to_string(residentialCount) +
           " квартирных телефонов и" + "\r\n" + std::to_string(organisationCount) +
           " телефонов организаций.";
}

namespace {

// Appended piece by piece: GCC 12 takes the chain of operator+ for overlapping copies.
std::string quotedFileName(std::string_view directoryName) {
    std::string quoted = "\"";
    // append() returns the string itself, so the pieces go into one buffer in order: quote, name,
    // extension, quote. The name must come without its extension, or it would show twice.
    quoted.append(directoryName).append(format::kFileExtension).append("\"");
    return quoted;
}

}  // namespace

std::string restoreQuestion(std::string_view directoryName) {
    return "Вы Действительно хотите восстановить\r\n  исходное систояние базы " +
           quotedFileName(directoryName) + " ?\r\n" + " (все изменения базы пользователем \r\n" +
           "  после оптимизации будут анулированы)";
}

std::string optimiseQuestion(std::string_view directoryName, const OptimisationEstimate& estimate) {
    std::string question = "Вы Действительно хотите выполнить\r\n  оптимизацию базы " +
                           quotedFileName(directoryName) + " ?\r\n" +
                           " (все изменения базы пользователем \r\n" +
                           "  после оптимизации будут зафиксированы)";
    // Returns before the estimate's texts are read, so speedUpText and memoryText need to hold
    // something only when defined is true.
    if (!estimate.defined) {
        return question;
    }
    return question + "\r\n" + " По грубой оценке скорость загрузки базы\r\n" + " возрастет в " +
           estimate.speedUpText + " раз, при работе про-\r\n" + " грамме понадобится в" +
           estimate.memoryText + " раза меньше\r\n" + " памяти.";
}

// The reason goes on a line of its own and unchanged, so it should be a complete UTF-8 sentence.
std::string serverTownFailure(std::string_view townName, std::string_view reason) {
    return "Справочник «" + std::string(townName) + "» не открыт с сервера справочников.\r\n" +
           std::string(reason);
}

std::string serverTownChoice(std::string_view townName) {
    return std::string(townName) + " (с сервера)";
}

}  // namespace qd::messages
