// The panel at the bottom right: the menu button with the add and delete buttons, the counter
// of listed records, and the information and exit buttons.

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

#include "app/main_window.h"
#include "app/main_window_controls.h"
#include "platform/window_look.h"

namespace qd {
namespace {

constexpr QRect kToolPanel{300, 321, 315, 24};
constexpr QPoint kToolBar1At{2, 1};
constexpr QPoint kToolBar2At{232, 1};
constexpr int kToolBar1ButtonWidth = 37;
constexpr int kToolBar2ButtonWidth = 40;
constexpr int kToolButtonHeight = 22;
// "Выбрано:" over the counter, between the two tool bars.
constexpr QRect kSelectedCaption{116, -1, 112, 12};
constexpr QRect kCounter{116, 10, 112, 14};

QLabel* makeCentredLabel(QWidget* parent, const char* name, const QRect& place) {
    auto* label = named(new QLabel(parent), name);
    label->setGeometry(place);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

void TForm1::buildToolPanel() {
    QFrame* panel = makePanel(this, "Panel4", kToolPanel);
    anchor(panel, kDesignSize, Anchor::Right | Anchor::Bottom);

    QWidget* left = buildToolBar(panel, "ToolBar1", kToolBar1At);
    m_toolButton3 = addToolButton(left, "ToolButton3", kToolBar1ButtonWidth, nullptr);
    m_toolButton3->setText(QStringLiteral("Меню"));
    m_toolButton3->setToolTip(QStringLiteral("Меню"));
    m_toolButton3->setIcon(style()->standardIcon(QStyle::SP_TitleBarUnshadeButton));
    m_toolButton3->setMenu(m_popupMenu1);
    m_toolButton3->setPopupMode(QToolButton::InstantPopup);
    addToolButton(left, "ToolButton1", kToolBar1ButtonWidth, m_acAdd);
    addToolButton(left, "ToolButton2", kToolBar1ButtonWidth, m_acDelete);

    m_label14 = makeCentredLabel(panel, "Label14", kSelectedCaption);
    m_label14->setText(QStringLiteral("Выбрано:"));
    m_label12 = makeCentredLabel(panel, "Label12", kCounter);
    m_label12->setFont(designFont(8, true));
    m_counterHint = QStringLiteral("Уточните параметры выборки");

    QWidget* right = buildToolBar(panel, "ToolBar2", kToolBar2At);
    addToolButton(right, "ToolButton6", kToolBar2ButtonWidth, m_acHelp);
    addToolButton(right, "ToolButton8", kToolBar2ButtonWidth, m_acExit);
}

// A row of flat buttons without gaps.
QWidget* TForm1::buildToolBar(QWidget* panel, const char* name, QPoint at) {
    auto* bar = named(new QWidget(panel), name);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    bar->move(at);
    return bar;
}

// A button of `width` pixels that shows `action` (none for the menu button).
QToolButton* TForm1::addToolButton(QWidget* bar, const char* name, int width, QAction* action) {
    auto* button = named(new QToolButton(bar), name);
    button->setAutoRaise(true);
    button->setFixedSize(width, kToolButtonHeight);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    if (action != nullptr) {
        button->setDefaultAction(action);
    }
    bar->layout()->addWidget(button);
    bar->adjustSize();
    return button;
}

}  // namespace qd
