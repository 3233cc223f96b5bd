#include "store/messages.h"

#include "store/format.h"
#include "store/optimiser.h"

namespace qd::messages {

std::string versionMismatch(std::string_view path) {
    // The view is copied because C++20 has no operator+ for a string and a string_view. Having a
    // std::string among the first two operands also keeps + from meeting two bare literals, which
    // would not compile.
    return "Файл - " + std::string(path) + " -Несоответствие версии." + "\r\n" +
           std::string(kBaseVariantInUse);
}

std::string damagedChangeBlock(std::string_view path) {
    return "Файл - " + std::string(path) + " поврежден." + "\r\n" + std::string(kBaseVariantInUse);
}

// Belongs to a load that yields no directory, so unlike the two messages above it leaves out
// kBaseVariantInUse.
std::string damagedDirectoryFile(std::string_view path) {
    return "Файл справочника «" + std::string(path) + "» поврежден.";
}

std::string damagedDirectoryHeader(std::string_view path) {
    return "Поврежден заголовок.\r\nФайл справочника «" + std::string(path) + "» поврежден.";
}

// The closing sentence says that the base was not changed, so this fits only failures where
// nothing has been written.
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
        case WriteOutcome::Failed:
            break;
    }
    return result.message();
}

// The same news as baseRebuilt, but ending in a choice: reload and lose the unsaved changes, or go
// on working with them.
std::string baseRebuiltQuestion(std::string_view path) {
    return "База " + std::string(path) + "\r\n" +
           "была перестроена другой программой после загрузки\r\n" +
           "(оптимизирована или восстановлена). Ваши изменения не записаны.\r\n" +
           "Загрузить базу заново (ваши изменения будут потеряны)\r\n" +
           "или продолжить работу с ними?";
}

std::string pastedLineTooLong(std::size_t line, std::size_t limit) {
    return "Строка " + std::to_string(line) + " не вставлена:\r\n" + "запись длиннее " +
           std::to_string(limit) + " знаков.";
}

namespace english {

// Each appended piece by piece: GCC 12 takes a chain of operator+ for overlapping copies.
std::string directoryBusy(std::string_view path) {
    std::string text = "\"";
    text.append(path).append("\" is being written by another program; nothing was written, ");
    text.append("try again later");
    return text;
}

std::string changesMerged(std::string_view path) {
    std::string text = "\"";
    text.append(path).append("\" was changed by another program since it was loaded; ");
    text.append("its changes were kept");
    return text;
}

std::string mergedNotReloaded(std::string_view path) {
    std::string text = "\"";
    text.append(path).append("\" was changed by another program since it was loaded; its ");
    text.append("changes were written with these, but the file could not be loaded again, ");
    text.append("so the next save merges once more");
    return text;
}

std::string baseRebuilt(std::string_view path) {
    std::string text = "\"";
    text.append(path).append("\" was optimised or restored by another program since it was ");
    text.append("loaded; nothing was written");
    return text;
}

// Both sizes are in bytes: 300 against a limit of 255 tells the user how much the record must
// shrink.
std::string lineTooLong(std::size_t line, std::size_t length, std::size_t limit) {
    return "line " + std::to_string(line) + ": the record would be " + std::to_string(length) +
           " bytes long, more than the " + std::to_string(limit) +
           " a record may hold (column markers included); nothing was imported";
}

}  // namespace english

namespace {

// Appended piece by piece: GCC 12 takes the chain of operator+ for overlapping copies.
std::string quotedFileName(std::string_view directoryName) {
    // The extension is added here, so `directoryName` must come without one or it would appear
    // twice.
    std::string quoted = "\"";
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
    // Without a defined estimate the question ends here, and speedUpText and memoryText are not
    // used.
    if (!estimate.defined) {
        return question;
    }
    // "про-" and "грамме" are one word, hyphenated by hand across the line break.
    return question + "\r\n" + " По грубой оценке скорость загрузки базы\r\n" + " возрастет в " +
           estimate.speedUpText + " раз, при работе про-\r\n" + " грамме понадобится в" +
           estimate.memoryText + " раза меньше\r\n" + " памяти.";
}

}  // namespace qd::messages
