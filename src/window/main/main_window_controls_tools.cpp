// The panel at the bottom right: the menu button with the add and delete buttons, the counter
// of listed records, and the information and exit buttons.

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <chrono>

#include "window/main/main_window.h"
#include "window/main/main_window_controls.h"
#include "window/main/window_actions.h"
#include "window/platform/page_tabs.h"
#include "window/platform/palette_colours.h"
#include "window/platform/text_conversion.h"
#include "window/platform/window_look.h"
#include "window/platform/window_texts.h"

namespace qd {
namespace {

// Lays out the bottom right panel at design coordinates, scaled to the form, and fills its two
// button rows and the counter between them. buildToolPanel does the work once m_pages and
// m_actions exist; buildToolBar makes an empty row and addToolButton widens it one button at a
// time. The buttons mirror the actions, so their handlers are connected elsewhere to the actions.
// The caption over the counter doubles as the place for the saved note, which a timer takes down
// again.
constexpr QRect kToolPanel{300, 321, 315, 24};
constexpr QPoint kToolBar1At{2, 1};
constexpr QPoint kToolBar2At{232, 1};
constexpr int kToolBar1ButtonWidth = 37;
constexpr int kToolBar2ButtonWidth = 40;
constexpr int kToolButtonHeight = 22;
// "Выбрано:" over the counter, between the two tool bars.
constexpr QRect kSelectedCaption{116, -1, 112, 12};
// The columns must not overlap: the first bar ends at 2 + 3 * 37 = 113, this column spans 116 to
// 228, and the second bar runs from 232 to 232 + 2 * 40 = 312 of the panel's 315.
constexpr QRect kCounter{116, 10, 112, 14};
constexpr std::chrono::seconds kSavedNoteShown{4};

QLabel* makeCentredLabel(QWidget* parent, const char* name, const QRect& place) {
    auto* label = named(new QLabel(parent), name);
    label->setGeometry(place);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

void MainWindow::buildToolPanel() {
    QFrame* panel = makePanel(this, "Panel4", scaled(kToolPanel));
    m_toolPanel = panel;
    anchor(panel, designSize(), Anchor::Right | Anchor::Bottom);
    m_pages->endTabsAt(*panel);

    QWidget* left = buildToolBar(panel, "ToolBar1", kToolBar1At);
    // No single action stands behind this button, so its text, tool tip and icon are set by hand.
    m_menuButton = addToolButton(left, "ToolButton3", kToolBar1ButtonWidth, nullptr);
    m_menuButton->setText(QStringLiteral("Меню"));
    m_menuButton->setToolTip(QStringLiteral("Меню"));
    m_menuButton->setIcon(paletteIcon(*this, QStyle::SP_TitleBarUnshadeButton));
    m_menuButton->setMenu(m_actions->popup);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    addToolButton(left, "ToolButton1", kToolBar1ButtonWidth, m_actions->add);
    addToolButton(left, "ToolButton2", kToolBar1ButtonWidth, m_actions->remove);

    m_counterCaption = makeCentredLabel(panel, "Label14", scaled(kSelectedCaption));
    m_counterCaption->setText(fromUtf8(messages::kCounterCaption));
    m_savedNoteTimer = named(new QTimer(this), "SavedNoteTimer");
    m_savedNoteTimer->setSingleShot(true);
    m_savedNoteTimer->setInterval(kSavedNoteShown);
    connect(m_savedNoteTimer, &QTimer::timeout, m_counterCaption,
            [this] { m_counterCaption->setText(fromUtf8(messages::kCounterCaption)); });
    m_counterLabel = makeCentredLabel(panel, "Label12", scaled(kCounter));
    m_counterLabel->setFont(boldened(font()));

    QWidget* right = buildToolBar(panel, "ToolBar2", kToolBar2At);
    addToolButton(right, "ToolButton6", kToolBar2ButtonWidth, m_actions->help);
    addToolButton(right, "ToolButton8", kToolBar2ButtonWidth, m_actions->exit);
}

void MainWindow::showSavedNote() {
    m_counterCaption->setText(QString::fromUtf8(messages::kChangesSaved));
    // Starting a running timer restarts it: a second save after three seconds keeps the note up
    // until the seventh.
    m_savedNoteTimer->start();
}

// A row of flat buttons without gaps.
QWidget* MainWindow::buildToolBar(QWidget* panel, const char* name, QPoint at) {
    auto* bar = named(new QWidget(panel), name);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    bar->move(scaled(at.x()), scaled(at.y()));
    setAccessibleRole(*bar, QAccessible::ToolBar);
    return bar;
}

// A button of `width` pixels that shows `action` (none for the menu button).
QToolButton* MainWindow::addToolButton(QWidget* bar, const char* name, int width, QAction* action) {
    auto* button = named(new QToolButton(bar), name);
    button->setAutoRaise(true);
    button->setFixedSize(scaled(width), scaled(kToolButtonHeight));
    // Qualified because the window's own one-argument scaled hides the namespace's function inside
    // the class.
    button->setIconSize(qd::scaled(button->iconSize(), m_formScale));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    if (action != nullptr) {
        // The button takes its icon, tool tip and enabled state from the action and follows later
        // changes.
        button->setDefaultAction(action);
    }
    bar->layout()->addWidget(button);
    // The bar lies in no layout of the panel, so it must grow itself: 37, 74, then 111 pixels wide
    // before scaling.
    bar->adjustSize();
    return button;
}

}  // namespace qd
