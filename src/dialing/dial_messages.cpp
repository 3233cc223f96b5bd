/*
 * Composes the dialing texts; the number is grouped while each character is one byte, and
 * converted to UTF-8 only afterwards.
 */
#include "dialing/dial_messages.h"

#include "dialing/number_grouping.h"
#include "store/cp1251.h"

namespace qd::messages {

std::string dialQuestion(std::string_view numberCell) {
    return "Вы уверены, что хотите\r\nнабрать номер: " + cp1251ToUtf8(questionNumber(numberCell)) +
           "?";
}

std::string cannotOpenPort(std::string_view portName) {
    return "Невозможно открыть " + std::string(portName);
}

}  // namespace qd::messages
