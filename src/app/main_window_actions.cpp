// The actions of the main window and the popup menu of both result grids.

#include <QAction>
#include <QMenu>
#include <QStyle>

#include "app/main_window.h"
#include "platform/action_link.h"
#include "platform/object_names.h"

namespace qd {
namespace {

// Creates the window's commands as QActions and arranges the popup menu around them. buildActions
// has to run first: buildPopupMenu hands the finished actions to linkedItem, and buildToolPanel in
// turn needs both the actions and m_popupMenu1 to exist. The two helpers here make the entries
// that are not linked to one of those actions and give each its object name.
QAction* addItem(QMenu* menu, std::string_view name, const char* caption) {
    return named(menu->addAction(QString::fromUtf8(caption)), name);
}

// Returns the separator as an ordinary QAction, so a caller can keep it and hide it later, as
// happens with N10.
QAction* addSeparator(QMenu* menu, std::string_view name) {
    return named(menu->addSeparator(), name);
}

}  // namespace

void TForm1::buildActions() {
    m_acSave = buildAction("AcSave", "Сохранить изменения", "Сохранить изменения",
                           QStyle::SP_DialogSaveButton);
    // The enabled state doubles as the unsaved-changes flag: savePrompt and FormClose ask about
    // saving only while it is enabled, and saveChanges disables it on success and enables it again
    // on failure. Code that enables it without a change brings up a needless question.
    m_acSave->setEnabled(false);  // enabled by the first change
    m_acAdd = buildAction("AcAdd", "Добавить запись", "Добавить запись в справочник",
                          QStyle::SP_FileDialogNewFolder);
    m_acAdd->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    m_acDelete = buildAction("AcDelete", "Удалить запись", "Удалить текущую строку из справочника",
                             QStyle::SP_TrashIcon);
    m_acDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    m_acCopy = buildAction("AcCopy", "Копировать результат выборки в буфер обмена",
                           "Содержимое выборки помещаются в буфер обмена",
                           QStyle::SP_FileDialogContentsView);
    m_acPaste =
        buildAction("AcPaste", "Вставить записи из буфера обмена",
                    "Вставка в базу записей из буфера обмена Windows", QStyle::SP_DialogOpenButton);
    m_acSaveWide =
        buildAction("AcSaveWide", "Запомнить новую ширину столбцов",
                    "Вписать в базу ширину столбцов", QStyle::SP_ToolBarHorizontalExtensionButton);
    m_acOptimize = buildAction("AcOptimize", "Оптимизировать базу", "Оптимизировать базу",
                               QStyle::SP_BrowserReload);
    m_acHelp = buildAction("AcHelp", "Информация", "Информация", QStyle::SP_MessageBoxInformation);
    m_acExit = buildAction("AcExit", "&Выход", "Завершить работу с программой",
                           QStyle::SP_DialogCloseButton);
    m_acExit->setShortcut(QKeySequence(Qt::Key_F10));
}

// The window is the parent and therefore owns the action. The status tip is copied from the tool
// tip, so the tool tip must be set first.
QAction* TForm1::buildAction(const char* name, const char* caption, const char* hint,
                             QStyle::StandardPixmap icon) {
    auto* action = named(new QAction(QString::fromUtf8(caption), this), name);
    action->setToolTip(QString::fromUtf8(hint));
    action->setStatusTip(action->toolTip());
    action->setIcon(style()->standardIcon(icon));
    // Shortcuts act anywhere in the window.
    addAction(action);
    return action;
}

// Top to bottom; the popup refresh decides each time which items are offered.
void TForm1::buildPopupMenu() {
    m_popupMenu1 = named(new QMenu(this), "PopupMenu1");
    // QMenu does not show the tool tips of its actions by default; without this the hint set on N4
    // below would not appear.
    m_popupMenu1->setToolTipsVisible(true);
    addItem(m_popupMenu1, "N3", "Набрать номер");
    addSeparator(m_popupMenu1, "N6");
    m_popupMenu1->addAction(linkedItem(m_acAdd, "N1"));
    m_popupMenu1->addAction(linkedItem(m_acDelete, "N2"));
    addItem(m_popupMenu1, "N4", "Копировать строку в буфер обмена")
        ->setToolTip(QStringLiteral("Данные текущего абонента помещаются в буфер обмена"));
    m_popupMenu1->addAction(linkedItem(m_acCopy, "N9"));
    m_popupMenu1->addAction(linkedItem(m_acPaste, "N14"));
    m_n10 = addSeparator(m_popupMenu1, "N10");
    // Stays hidden until FormCreate finds that the two row colours differ; it then shows this
    // separator and N11 together.
    m_n10->setVisible(false);
    addItem(m_popupMenu1, "N15", "Создать новый справочник...");
    m_popupMenu1->addAction(linkedItem(m_acSave, "N5"));
    addItem(m_popupMenu1, "N12", "Восстановить исходное состояние базы");
    m_popupMenu1->addAction(linkedItem(m_acSaveWide, "N16"));
    m_popupMenu1->addAction(linkedItem(m_acOptimize, "N17"));
    addSeparator(m_popupMenu1, "N13");
    m_n11 = addItem(m_popupMenu1, "N11", "Выделение строк таблицы цветом");
    // The tick mirrors m_zebra, which FormCreate takes from the settings only when the row colours
    // differ.
    m_n11->setCheckable(true);
    m_n11->setVisible(false);  // shown when the display can tell the row colours apart
    addSeparator(m_popupMenu1, "N7");
    m_popupMenu1->addAction(linkedItem(m_acHelp, "N8"));
}

}  // namespace qd
