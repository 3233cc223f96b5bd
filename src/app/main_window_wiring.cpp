// The controls' events, led to the handlers of the main window.

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QToolButton>

#include "app/main_window.h"
#include "platform/sorted_combo_box.h"
#include "platform/string_grid.h"

namespace qd {

// The handlers follow one rule: the loop's lambdas capture the grid or table by value, because the
// connections outlive the loop variables. Events for which the controls offer no suitable signal,
// such as a label's double-click or a loss of focus, go through eventFilter instead. The controls
// must exist before this runs, and it should run once, since a second call would connect the
// lambdas again.
void TForm1::connectHandlers() {
    for (const TableKind table : {TableKind::Residential, TableKind::Organisation}) {
        for (std::size_t field = 0; field < fieldCount(table); ++field) {
            QLineEdit* edit = detailEdit(table, field);
            connect(edit, &QLineEdit::textChanged, this,
                    table == TableKind::Residential ? &TForm1::HChange : &TForm1::OChange);
            edit->installEventFilter(this);
        }
        StringGrid* g = grid(table);
        connect(g, &StringGrid::mouseDown, this,
                [this, g](Qt::MouseButton button, Qt::MouseButtons buttons,
                          Qt::KeyboardModifiers modifiers,
                          QPoint pos) { gridMouseDown(g, button, buttons, modifiers, pos); });
        connect(g, &StringGrid::setEditText, this,
                [this, table](int col, int row, const std::string& text) {
                    gridSetEditText(table, col, row, text);
                });
        connect(g, &StringGrid::selectCell, this,
                [this, table](int col, int row) { gridSelectCell(table, col, row); });
        connect(g, &StringGrid::keyPress, this,
                [this, table](int key) { gridKeyPress(table, key); });
        connect(g, &StringGrid::doubleClicked, this, [this, table] { gridDoubleClick(table); });
        // A plain callback, not a connection, so Qt does not drop it by itself when the window
        // goes.
        g->setDrawCellHandler(
            [this, g](QPainter& painter, GridCell cell, const QRect& rect, CellDrawState state) {
                TBDrawCell(*g, painter, cell, rect, state);
            });
    }
    connect(m_fullEd, &QLineEdit::textChanged, this, &TForm1::FullEdChange);
    m_fullEd->installEventFilter(this);
    // These buttons are looked up by object name; a renamed one gives null, and connect then only
    // warns and connects nothing.
    for (const char* name : {"ToolButton5", "ToolButton7"}) {
        connect(findChild<QToolButton*>(QString::fromLatin1(name)), &QToolButton::clicked, this,
                &TForm1::SpeedButton6Click);
    }
    for (QLabel* label : {m_label12, m_label14}) {
        label->installEventFilter(this);
    }
    connect(m_homePage, &QTabWidget::currentChanged, this, &TForm1::HomePageChange);
    connect(m_n11, &QAction::triggered, this, &TForm1::N11Click);
    connect(m_acHelp, &QAction::triggered, this, &TForm1::SpeedButton2Click);
    connect(m_acExit, &QAction::triggered, this, &QWidget::close);
    connect(m_acSave, &QAction::triggered, this, &TForm1::saveChanges);
    connect(m_acAdd, &QAction::triggered, this, &TForm1::SpeedButton4Click);
    connect(m_acDelete, &QAction::triggered, this, &TForm1::SpeedButton5Click);
    connect(m_acCopy, &QAction::triggered, this, &TForm1::N9Click);
    connect(m_acPaste, &QAction::triggered, this, &TForm1::N14Click);
    connect(menuItem("N4"), &QAction::triggered, this, &TForm1::N4Click);
    connect(menuItem("N3"), &QAction::triggered, this, &TForm1::N3Click);
    connect(menuItem("N12"), &QAction::triggered, this, &TForm1::N12Click);
    connect(menuItem("N15"), &QAction::triggered, this, &TForm1::N15Click);
    connect(m_acOptimize, &QAction::triggered, this, &TForm1::AcOptimizeExecute);
    connect(m_acSaveWide, &QAction::triggered, this, &TForm1::AcSaveWideExecute);
    connect(m_popupMenu1, &QMenu::aboutToShow, this, &TForm1::PopupMenu1Popup);
    m_toolButton3->installEventFilter(this);
    connect(m_townBox, &QComboBox::currentIndexChanged, this, &TForm1::TownBoxChange);
    m_townBox->installEventFilter(this);
    // Every key of the window passes here first.
    qApp->installEventFilter(this);
}

// Only the direct parent counts, so an edit nested deeper in a panel is no search edit. The edit
// must not be null.
bool TForm1::isSearchEdit(const QLineEdit* edit) const {
    return edit == m_fullEd || edit->parentWidget() == m_panel1 || edit->parentWidget() == m_panel2;
}

// Key presses are settled first and never reach the later checks. A double-click on a search edit
// is consumed; the label, button and town box branches only react and let the event go on to its
// receiver.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        // Seen once, at the first receiver: the focus widget, or the window when none has it.
        QWidget* focus = QApplication::focusWidget();
        // Qt hands an ignored key press on from the focus widget to its parents, and each step
        // passes the application's filter again. With the focus in an edit the comparison holds
        // for the edit but fails for its panel and the window.
        const bool first = widget == (focus != nullptr ? focus : this);
        // The window() test keeps keys typed in other windows, such as dialogs, from FormKeyDown.
        // When that returns true the focus widget never receives the key.
        if (widget != nullptr && widget->window() == this && first &&
            FormKeyDown(*static_cast<QKeyEvent*>(event))) {
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    // The null test must come before isSearchEdit, which dereferences the edit. Returning true
    // below also keeps the edit from selecting a word on the double-click.
    if (auto* edit = qobject_cast<QLineEdit*>(watched);
        edit != nullptr && type == QEvent::MouseButtonDblClick && isSearchEdit(edit)) {
        HnumbEdDblClick(edit);
        return true;
    }
    if (watched == m_label12 || watched == m_label14) {
        if (type == QEvent::MouseButtonDblClick) {
            Label12DblClick();
        } else if (type == QEvent::Enter || type == QEvent::Leave) {
            Label12Hover(type == QEvent::Enter);
        }
    } else if (watched == m_toolButton3 && type == QEvent::MouseButtonPress) {
        // The filter runs before the button handles the press, so the position is already reset
        // when the button reacts.
        m_lastGridMousePos = QPoint(0, 0);
    } else if (watched == m_townBox && type == QEvent::FocusOut) {
        // Leaving the box starts the same switch that N12Click and N15Click call directly.
        TownBoxExit();
    }
    return QWidget::eventFilter(watched, event);
}

// Without acceptance here Qt delivers no drop. Remote URLs pass too; dropEvent sorts them out.
void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

// The first local file of a drop.
void TForm1::dropEvent(QDropEvent* event) {
    // From a web link followed by two files, the link is skipped, the first file is taken and the
    // second ignored. Without a local file the drop stays unaccepted.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            droppedFile(url.toLocalFile());
            return;
        }
    }
}

}  // namespace qd
