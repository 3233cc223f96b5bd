#include "store/messages.h"

namespace qd::messages {

std::string versionMismatch(std::string_view path) {
    return "Файл - " + std::string(path) + " -Несоответствие версии." + "\r\n" +
           std::string(kBaseVariantInUse);
}

std::string damagedChangeBlock(std::string_view path) {
    return "Файл - " + std::string(path) + " поврежден." + "\r\n" + std::string(kBaseVariantInUse);
}

}  // namespace qd::messages
