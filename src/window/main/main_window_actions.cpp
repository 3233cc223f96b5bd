// The actions of the main window and the popup menu of both result grids.

#include <QAction>
#include <QMenu>
#include <QStyle>

#include "store/messages.h"
#include "window/main/main_window.h"
#include "window/platform/action_link.h"
#include "window/platform/object_names.h"

namespace qd {
namespace {

// The menu creates and owns the item, and the caller gets it back to set a tool tip or keep a
// pointer. Nothing is connected here.
QAction* addItem(QMenu* menu, std::string_view name, const char* caption) {
    return named(menu->addAction(QString::fromUtf8(caption)), name);
}

QAction* addSeparator(QMenu* menu, std::string_view name) {
    return named(menu->addSeparator(), name);
}

}  // namespace

// Runs before buildPopupMenu, buildPages and buildToolPanel in the constructor. The menu and the
// tool buttons take these pointers as they stand at that moment, and addToolButton given a null
// action leaves its button without one.
void MainWindow::buildActions() {
    m_saveAction = buildAction("AcSave", "Сохранить изменения", "Сохранить изменения",
                               QStyle::SP_DialogSaveButton);
    m_saveAction->setEnabled(false);  // enabled by the first change
    m_saveAction->setShortcut(QKeySequence::Save);
    m_addAction = buildAction("AcAdd", "Добавить запись", "Добавить запись в справочник",
                              QStyle::SP_FileDialogNewFolder);
    m_addAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    m_deleteAction = buildAction("AcDelete", "Удалить запись",
                                 "Удалить текущую строку из справочника", QStyle::SP_TrashIcon);
    m_deleteAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    m_copyResultsAction = buildAction("AcCopy", "Копировать результат выборки в буфер обмена",
                                      "Содержимое выборки помещаются в буфер обмена",
                                      QStyle::SP_FileDialogContentsView);
    m_pasteAction =
        buildAction("AcPaste", "Вставить записи из буфера обмена",
                    "Вставка в базу записей из буфера обмена Windows", QStyle::SP_DialogOpenButton);
    m_storeWidthsAction =
        buildAction("AcSaveWide", "Запомнить новую ширину столбцов",
                    "Вписать в базу ширину столбцов", QStyle::SP_ToolBarHorizontalExtensionButton);
    m_optimiseAction = buildAction("AcOptimize", "Оптимизировать базу", "Оптимизировать базу",
                                   QStyle::SP_BrowserReload);
    m_helpAction =
        buildAction("AcHelp", "Информация", "Информация", QStyle::SP_MessageBoxInformation);
    m_exitAction = buildAction("AcExit", "&Выход", "Завершить работу с программой",
                               QStyle::SP_DialogCloseButton);
    m_exitAction->setShortcut(QKeySequence(Qt::Key_F10));
    // buildAction takes a plain pointer and reads up to the terminating zero, so the message must
    // stay null-terminated.
    m_townsAction =
        buildAction("AcTowns", messages::kAllTownsSearch.data(),
                    "Искать во всех справочниках сразу", QStyle::SP_FileDialogDetailedView);
    m_townsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
}

// The window is the parent and so owns the action. Caption and hint are UTF-8 and are converted
// here; the handlers are attached elsewhere.
QAction* MainWindow::buildAction(const char* name, const char* caption, const char* hint,
                                 QStyle::StandardPixmap icon) {
    auto* action = named(new QAction(QString::fromUtf8(caption), this), name);
    // Stored apart from the tool tip, so that a later setToolTip leaves the original hint
    // readable.
    action->setProperty(kHintProperty, QString::fromUtf8(hint));
    action->setToolTip(QString::fromUtf8(hint));
    // A copy made once: changing the tool tip later does not change the status tip.
    action->setStatusTip(action->toolTip());
    action->setIcon(style()->standardIcon(icon));
    // Shortcuts act anywhere in the window.
    addAction(action);
    return action;
}

// Top to bottom; the popup refresh decides each time which items are offered.
void MainWindow::buildPopupMenu() {
    // One menu serves both grids and the menu button. buildGrid and buildToolPanel hand
    // m_popupMenu on, so it has to exist before either runs.
    m_popupMenu = named(new QMenu(this), "PopupMenu1");
    // QMenu does not show the tool tips of its items by default; without this the longer text set
    // for N4 would stay unseen.
    m_popupMenu->setToolTipsVisible(true);
    // No member keeps this item, nor N4, N15 and N12, so their object names are the way to find
    // them again. Renaming one means changing the code that looks it up.
    addItem(m_popupMenu, "N3", "Набрать номер");
    addSeparator(m_popupMenu, "N6");
    // An item that repeats an action goes through linkedItem under an N name of its own, while the
    // action keeps its Ac name.
    m_popupMenu->addAction(linkedItem(m_addAction, "N1"));
    m_popupMenu->addAction(linkedItem(m_deleteAction, "N2"));
    addItem(m_popupMenu, "N4", "Копировать строку в буфер обмена")
        ->setToolTip(QStringLiteral("Данные текущего абонента помещаются в буфер обмена"));
    m_popupMenu->addAction(linkedItem(m_copyResultsAction, "N9"));
    m_popupMenu->addAction(linkedItem(m_pasteAction, "N14"));
    m_popupMenu->addAction(linkedItem(m_townsAction, "N18"));
    m_rowColoursSeparator = addSeparator(m_popupMenu, "N10");
    // start() reveals this separator together with N11, once applyContrast has given an alternate
    // colour that differs from the base colour. If the two are equal, both stay hidden and row
    // colouring stays off.
    m_rowColoursSeparator->setVisible(false);
    addItem(m_popupMenu, "N15", "Создать новый справочник...");
    m_popupMenu->addAction(linkedItem(m_saveAction, "N5"));
    addItem(m_popupMenu, "N12", "Восстановить исходное состояние базы");
    m_popupMenu->addAction(linkedItem(m_storeWidthsAction, "N16"));
    m_popupMenu->addAction(linkedItem(m_optimiseAction, "N17"));
    addSeparator(m_popupMenu, "N13");
    m_rowColoursItem = addItem(m_popupMenu, "N11", "Выделение строк таблицы цветом");
    // toggleRowColours reads the new state from isChecked, which is false for an item that is not
    // checkable.
    m_rowColoursItem->setCheckable(true);
    m_rowColoursItem->setVisible(false);  // shown when the display can tell the row colours apart
    addSeparator(m_popupMenu, "N7");
    m_popupMenu->addAction(linkedItem(m_helpAction, "N8"));
}

}  // namespace qd
