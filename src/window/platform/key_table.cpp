/*
 * Holds one fixed table that joins a command's name, its keys and a Russian description, so that
 * the keys a command answers to and the words about them come from the same row. windowKeys()
 * hands out the whole table in order, and keysOf() looks up one command's keys in it.
 */
#include "window/platform/key_table.h"

#include <algorithm>
#include <array>

namespace qd {
namespace {

// Several keys for one command are parted by "; ", the form QKeySequence::listFromString splits.
// Rows with an empty command are there for their description and cannot be looked up, and the same
// key may stand in several rows, as Esc does.
constexpr std::array kWindowKeys{
    WindowKey{"ShowInformation", "F1",
              "окно «Информация» (в окне нового справочника — его справка)"},
    WindowKey{"OpenMenu", "F9", "меню таблицы (также правая кнопка мыши)"},
    WindowKey{"AcContextMenu", "Shift+F10; Menu", "меню у текущей ячейки таблицы"},
    WindowKey{"AcExit", "F10", "завершить работу с программой"},
    WindowKey{"ToggleMode", "F12", "универсальный или детальный поиск"},
    WindowKey{"AcSave", "Ctrl+S", "сохранить изменения"},
    WindowKey{"AcAdd", "Ctrl+Ins", "добавить запись"},
    WindowKey{"AcDelete", "Ctrl+Del", "удалить текущую запись"},
    WindowKey{"AcOpen", "Ctrl+O", "открыть файл справочника"},
    WindowKey{"AcTowns", "Ctrl+F", "поиск во всех справочниках сразу"},
    WindowKey{"AcSortColumn", "Ctrl+Shift+S", "сортировать по текущему столбцу"},
    WindowKey{"AcPinRow", "Ctrl+Shift+P", "закрепить текущую строку над списком"},
    WindowKey{"AcUnpinRow", "Ctrl+Shift+U", "вернуть в список последнюю закреплённую строку"},
    WindowKey{"AcCarryCell", "Ctrl+Shift+F", "перенести текст текущей ячейки в поиск"},
    WindowKey{"AcClearSearch", "Ctrl+Shift+X", "очистить поиск"},
    WindowKey{"AcWidenColumn", "Alt+Right", "расширить текущий столбец"},
    WindowKey{"AcNarrowColumn", "Alt+Left", "сузить текущий столбец"},
    WindowKey{"ResetContrast", "Ctrl+Num+*", "обычная контрастность выделения строк"},
    WindowKey{"RaiseContrast", "Ctrl+Num++", "контрастнее выделение строк"},
    WindowKey{"LowerContrast", "Ctrl+Num+-", "бледнее выделение строк"},
    WindowKey{"ToggleRowColours", "Ctrl+Num+/", "выделение строк цветом"},
    WindowKey{"", "F2", "править текущую ячейку"},
    WindowKey{"", "Esc", "в ячейке — вернуть прежний текст ячейки"},
    WindowKey{"", "Return; Tab", "к следующему полю (Enter — вне таблиц)"},
    WindowKey{"", "Shift+Return; Shift+Tab", "к предыдущему полю"},
    WindowKey{"CloseTowns", "Esc", "в окне поиска по всем справочникам — закрыть его"},
    WindowKey{"", "Return",
              "в таблице окна поиска по всем справочникам — показать запись в главном окне"},
    WindowKey{"", "",
              "Shift + двойной щелчок по строке — закрепить ее над результатами поиска; Shift + "
              "двойной щелчок по закрепленной строке — убрать ее."},
};

}  // namespace

// The view is over a constant of static lifetime, so it may be kept.
std::span<const WindowKey> windowKeys() {
    return kWindowKeys;
}

std::string_view keysOf(std::string_view command) {
    const auto* found = std::ranges::find(kWindowKeys, command, &WindowKey::command);
    // An empty name would otherwise match the first row without a command and return "F2". An
    // unknown name gives an empty text too, while "AcContextMenu" gives "Shift+F10; Menu".
    return found != kWindowKeys.end() && !command.empty() ? found->keys : std::string_view{};
}

}  // namespace qd
