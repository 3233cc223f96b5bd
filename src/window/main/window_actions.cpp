/*
 * Creates the window's commands and the grids' popup menu once, in the constructor; afterwards
 * only their states and hints change. Commands come first, each with its texts, hint and
 * shortcuts, and the menu then links to them, so one enabled state serves shortcut and menu item
 * alike. `apply()` spreads a set of flags over commands and plain menu items, while
 * `showReadOnlyHints()` rebuilds the tips of the editing commands from the hint stored on each.
 * The window is the Qt parent of the commands and the menu, so nothing here deletes them.
 */
#include "window/main/window_actions.h"

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QWidget>

#include "window/platform/action_link.h"
#include "window/platform/key_sequences.h"
#include "window/platform/object_names.h"
#include "window/platform/palette_colours.h"
#include "window/platform/text_conversion.h"
#include "window/platform/window_texts.h"

namespace qd {
namespace {

// The property of an action that keeps its own hint while its tool tip says more.
constexpr const char* kHintProperty = "hint";

// The length goes along with the pointer because a string view need not end in a null character.
// The menu creates the item and owns it.
QAction* addItem(QMenu* menu, std::string_view name, std::string_view caption) {
    return named(menu->addAction(QString::fromUtf8(caption.data(), std::ssize(caption))), name);
}

QAction* addSeparator(QMenu* menu, std::string_view name) {
    return named(menu->addSeparator(), name);
}

}  // namespace

// The order matters: the popup links to actions of both builders (`sortColumn` is a keyboard one),
// and `apply()` writes through the popup items as well, so each pointer must be set by then.
WindowActions::WindowActions(QWidget& window) : m_window(window) {
    buildActions();
    buildKeyboardActions();
    buildPopupMenu();
    apply(actionStates({}));  // nothing is offered before a directory is shown
}

// `help` and `exit` have no flag in `apply()`, so they stay enabled even before a directory is
// shown.
void WindowActions::buildActions() {
    save = buildAction("AcSave", "Сохранить изменения", "Сохранить изменения",
                       QStyle::SP_DialogSaveButton);
    add = buildAction("AcAdd", "Добавить запись", "Добавить запись в справочник",
                      QStyle::SP_FileDialogNewFolder);
    remove = buildAction("AcDelete", "Удалить запись", "Удалить текущую строку из справочника",
                         QStyle::SP_TrashIcon);
    copyResults = buildAction("AcCopy", "Копировать результат выборки в буфер обмена",
                              "Содержимое выборки помещаются в буфер обмена",
                              QStyle::SP_FileDialogContentsView);
    paste =
        buildAction("AcPaste", "Вставить записи из буфера обмена",
                    "Вставка в базу записей из буфера обмена Windows", QStyle::SP_DialogOpenButton);
    storeWidths =
        buildAction("AcSaveWide", "Запомнить новую ширину столбцов",
                    "Вписать в базу ширину столбцов", QStyle::SP_ToolBarHorizontalExtensionButton);
    optimise = buildAction("AcOptimize", "Оптимизировать базу", "Оптимизировать базу",
                           QStyle::SP_BrowserReload);
    help = buildAction("AcHelp", "Информация", "Информация", QStyle::SP_MessageBoxInformation);
    exit = buildAction("AcExit", "&Выход", "Завершить работу с программой",
                       QStyle::SP_DialogCloseButton);
    // Only the pointer is handed on, so this text has to end in a null character, as the literals
    // around it do.
    towns = buildAction("AcTowns", messages::kAllTownsSearch.data(),
                        "Искать во всех справочниках сразу", QStyle::SP_FileDialogDetailedView);
    open = buildAction("AcOpen", "Открыть справочник...", "Открыть файл справочника (*.qd)",
                       QStyle::SP_DirOpenIcon);
}

// The keyboard's ways to what the mouse does on a grid; Shift+F10 is matched before AcExit's F10.
void WindowActions::buildKeyboardActions() {
    // Built without icons. Of these, only `sortColumn` also gets an item in the popup.
    contextMenu = buildCommand("AcContextMenu", "Меню таблицы", "Меню у текущей ячейки таблицы");
    sortColumn = buildCommand("AcSortColumn", "Сортировать по столбцу",
                              "Упорядочить строки по текущему столбцу");
    pinRow = buildCommand("AcPinRow", "Закрепить строку", "Закрепить текущую строку над списком");
    unpinRow = buildCommand("AcUnpinRow", "Открепить строку",
                            "Вернуть в список последнюю закреплённую строку");
    carryCell =
        buildCommand("AcCarryCell", "Искать по ячейке", "Перенести текст текущей ячейки в поиск");
    clearSearch = buildCommand("AcClearSearch", "Очистить поиск", "Очистить условия поиска");
    widenColumn = buildCommand("AcWidenColumn", "Расширить столбец", "Расширить текущий столбец");
    narrowColumn = buildCommand("AcNarrowColumn", "Сузить столбец", "Сузить текущий столбец");
}

QAction* WindowActions::buildAction(const char* name, const char* caption, const char* hint,
                                    QStyle::StandardPixmap icon) {
    QAction* action = buildCommand(name, caption, hint);
    action->setIcon(paletteIcon(m_window, icon));
    return action;
}

// The name does double duty: it names the action and selects its shortcuts through
// `keySequences()`, so renaming a command here affects its keys too. The hint is stored as a
// property besides being the tool tip, because `showReadOnlyHints()` overwrites the tool tip and
// needs the original again.
QAction* WindowActions::buildCommand(const char* name, const char* caption, const char* hint) {
    auto* action = named(new QAction(QString::fromUtf8(caption), &m_window), name);
    action->setProperty(kHintProperty, QString::fromUtf8(hint));
    action->setToolTip(QString::fromUtf8(hint));
    action->setStatusTip(action->toolTip());
    action->setShortcuts(keySequences(name));
    // Shortcuts act anywhere in the window.
    m_window.addAction(action);
    return action;
}

// Top to bottom; the linked items show their actions' states.
void WindowActions::buildPopupMenu() {
    popup = named(new QMenu(&m_window), "PopupMenu1");
    // A QMenu shows no tool tips by default; without this the reasons set on the items, such as
    // the one about no free modem, would not appear in the menu.
    popup->setToolTipsVisible(true);
    dialItem = addItem(popup, "N3", messages::kDialItemCaption);
    addSeparator(popup, "N6");
    popup->addAction(linkedItem(add, "N1"));
    popup->addAction(linkedItem(remove, "N2"));
    copyRowItem = addItem(popup, "N4", "Копировать строку в буфер обмена");
    copyRowItem->setToolTip(QStringLiteral("Данные текущего абонента помещаются в буфер обмена"));
    // Kept in a member, unlike the other linked items, because `apply()` also hides and shows it.
    copyResultItem = linkedItem(copyResults, "N9");
    popup->addAction(copyResultItem);
    popup->addAction(linkedItem(paste, "N14"));
    popup->addAction(linkedItem(towns, "N18"));
    popup->addAction(linkedItem(sortColumn, "N19"));
    rowColoursSeparator = addSeparator(popup, "N10");
    // Hidden from the start like the row colours item below. `apply()` touches the visibility of
    // neither, so both are shown through the public pointers.
    rowColoursSeparator->setVisible(false);
    newDirectoryItem = addItem(popup, "N15", "Создать новый справочник...");
    popup->addAction(linkedItem(open, "N20"));
    popup->addAction(linkedItem(save, "N5"));
    restoreItem = addItem(popup, "N12", "Восстановить исходное состояние базы");
    popup->addAction(linkedItem(storeWidths, "N16"));
    popup->addAction(linkedItem(optimise, "N17"));
    addSeparator(popup, "N13");
    rowColoursItem = addItem(popup, "N11", "Выделение строк таблицы цветом");
    // The item itself holds the on or off state. A click flips the check mark before `triggered`
    // is sent, while the window's ToggleRowColours key has to flip it by hand.
    rowColoursItem->setCheckable(true);
    rowColoursItem->setVisible(false);  // shown when the display can tell the row colours apart
    addSeparator(popup, "N7");
    popup->addAction(linkedItem(help, "N8"));
}

// Sets every flag anew on each call, so no earlier state needs to be known. A disabled action
// ignores its shortcuts too, which makes this the gate for the keyboard as well as the menu. Items
// made by `addItem()` have no action behind them and are therefore set directly.
void WindowActions::apply(const ActionStates& states) {
    save->setEnabled(states.save);
    add->setEnabled(states.add);
    remove->setEnabled(states.remove);
    copyResults->setEnabled(states.copyResult);
    paste->setEnabled(states.paste);
    storeWidths->setEnabled(states.storeWidths);
    optimise->setEnabled(states.optimise);
    towns->setEnabled(states.towns);
    open->setEnabled(states.open);
    contextMenu->setEnabled(states.contextMenu);
    sortColumn->setEnabled(states.sortColumn);
    pinRow->setEnabled(states.pinRow);
    unpinRow->setEnabled(states.unpinRow);
    carryCell->setEnabled(states.carryCell);
    clearSearch->setEnabled(states.clearSearch);
    widenColumn->setEnabled(states.resizeColumn);
    narrowColumn->setEnabled(states.resizeColumn);
    dialItem->setEnabled(states.dial);
    // The caption is rebuilt from the constant, so numbers do not pile up: 21234 followed by 35678
    // ends as the caption and 35678. Without a number the text is left as it is.
    if (states.dialNumber) {
        dialItem->setText(QString::fromStdString(std::string(messages::kDialItemCaption) + ' ' +
                                                 *states.dialNumber));
    }
    dialItem->setToolTip(states.noFreeModem ? QString::fromUtf8(messages::kNoFreeModemHint)
                                            : QString());
    // Comes after the caption and the tool tip because it depends on both: for an empty tool tip,
    // `toolTip()` returns the action's text, so the status tip is then the caption.
    dialItem->setStatusTip(dialItem->toolTip());
    copyRowItem->setEnabled(states.copyRow);
    restoreItem->setEnabled(states.restore);
    newDirectoryItem->setEnabled(states.newDirectory);
    // After the actions: a change of AcCopy shows its item again.
    copyResultItem->setVisible(states.copyResultVisible);
}

// Changes only the tips; whether the commands are enabled is left to `apply()`.
void WindowActions::showReadOnlyHints(std::string_view reason) {
    const QString said = fromUtf8(reason);
    for (QAction* action : {add, storeWidths, remove, paste, optimise}) {
        // Starting from the stored hint, not the current tool tip, keeps repeated calls from
        // stacking reasons. With hint H and reason R the tool tip is H and R on two lines and the
        // status tip, having one line, is R alone; a later empty reason brings H back in both.
        const QString hint = action->property(kHintProperty).toString();
        action->setToolTip(said.isEmpty() ? hint : hint + QLatin1Char('\n') + said);
        action->setStatusTip(said.isEmpty() ? hint : said);
    }
}

}  // namespace qd
