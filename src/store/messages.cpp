#include "store/messages.h"

#include "store/format.h"
#include "store/optimiser.h"

namespace qd::messages {

std::string versionMismatch(std::string_view path) {
    return "Файл - " + std::string(path) + " -Несоответствие версии." + "\r\n" +
           std::string(kBaseVariantInUse);
}

std::string damagedChangeBlock(std::string_view path) {
    return "Файл - " + std::string(path) + " поврежден." + "\r\n" + std::string(kBaseVariantInUse);
}

std::string damagedDirectoryFile(std::string_view path) {
    return "Файл справочника «" + std::string(path) + "» поврежден.";
}

std::string damagedDirectoryHeader(std::string_view path) {
    return "Поврежден заголовок.\r\nФайл справочника «" + std::string(path) + "» поврежден.";
}

std::string damagedFileLayout(std::string_view path) {
    return "Файл - " + std::string(path) + " поврежден." + "\r\n" + "База не изменена.";
}

namespace {

// Appended piece by piece: GCC 12 takes the chain of operator+ for overlapping copies.
std::string quotedFileName(std::string_view directoryName) {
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
    if (!estimate.defined) {
        return question;
    }
    return question + "\r\n" + " По грубой оценке скорость загрузки базы\r\n" + " возрастет в " +
           estimate.speedUpText + " раз, при работе про-\r\n" + " грамме понадобится в" +
           estimate.memoryText + " раза меньше\r\n" + " памяти.";
}

}  // namespace qd::messages
