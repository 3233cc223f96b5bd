// The bottom strip over the page control: the universal search line, the buttons that switch
// the search mode and the directory chooser.

#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include "app/main_window.h"
#include "app/main_window_controls.h"
#include "platform/sorted_combo_box.h"
#include "platform/window_look.h"

namespace qd {
namespace {

// Places the search line, the two mode buttons and the directory chooser as children of the
// window, at coordinates meant for kDesignSize, and anchors them to its edges. The mode buttons
// lie inside the strip's rectangle: the edit ends at 1 + 128 + 401 = 530 and their panel starts at
// 533. Which of these panels shows is settled later, in applySearchPanels.
constexpr QRect kSearchStrip{1, 289, 611, 29};
constexpr QRect kModeButtonPanel{533, 292, 77, 26};
constexpr QRect kModeButton{0, 1, 76, 23};
// The panel starts 6 pixels outside the window, so the chooser at 8 inside it appears at x = 2.
constexpr QRect kChooserPanel{-6, 317, 147, 25};
constexpr QRect kChooser{8, 2, 138, 21};
constexpr int kChooserVisibleEntries = 25;

// The button is a child of its panel, so it is shown, hidden and destroyed with it.
QToolButton* makeModeButton(QFrame* panel, const char* name, QStyle::StandardPixmap icon,
                            const char* hint) {
    auto* button = named(new QToolButton(panel), name);
    button->setGeometry(kModeButton);
    button->setAutoRaise(true);
    button->setIcon(panel->style()->standardIcon(icon));
    button->setToolTip(QString::fromUtf8(hint));
    return button;
}

}  // namespace

void TForm1::buildSearchStrip() {
    m_panel6 = makePanel(this, "Panel6", kSearchStrip);
    anchor(m_panel6, kDesignSize, Anchor::Left | Anchor::Right | Anchor::Bottom);
    auto* caption = named(new QLabel(QStringLiteral("Универсальный поиск"), m_panel6), "Label16");
    // No layout sizes this label, so it must fit itself to its text.
    caption->adjustSize();
    caption->move(6, 8);
    m_fullEd = named(new QLineEdit(m_panel6), "FullEd");
    m_fullEd->setGeometry(128, 5, 401, 21);
    m_fullEd->setToolTip(
        QStringLiteral("Введите набор ключевых слов по любым полям. Учитывается порядок "
                       "следования. Разделитель пробел."));
    m_fullEd->setAccessibleName(m_fullEd->toolTip());
    // Measured against the strip, its parent, not the window: the right margin of 611 - 529 = 82
    // leaves room for the mode buttons.
    anchor(m_fullEd, kSearchStrip.size(), Anchor::Left | Anchor::Right | Anchor::Top);
}

// Only the button that offers the other mode is visible: Panel10 lies over Panel9 and shows
// in universal mode.
void TForm1::buildModeButtons() {
    m_panel9 = makePanel(this, "Panel9", kModeButtonPanel);
    makeModeButton(m_panel9, "ToolButton5", QStyle::SP_FileDialogListView,
                   "Переход в универсальный режим поиска (F12)");
    m_panel10 = makePanel(this, "Panel10", kModeButtonPanel);
    makeModeButton(m_panel10, "ToolButton7", QStyle::SP_FileDialogDetailedView,
                   "Переход в детальный режим поиска (F12)");
    // Both panels need the same anchors, or Panel10 would stop covering Panel9 once the window is
    // resized.
    for (QFrame* panel : {m_panel9, m_panel10}) {
        anchor(panel, kDesignSize, Anchor::Right | Anchor::Bottom);
    }
}

void TForm1::buildChooser() {
    QFrame* panel = makePanel(this, "Panel5", kChooserPanel);
    anchor(panel, kDesignSize, Anchor::Left | Anchor::Bottom);
    m_townBox = named(new SortedComboBox(panel), "TownBox");
    m_townBox->setGeometry(kChooser);
    m_townBox->setFont(designFont(8, true));
    m_townBox->setMaxVisibleItems(kChooserVisibleEntries);
    // Stands only until showLoadedDirectory replaces it with the directory's description; the
    // accessible name is not changed there.
    m_townBox->setToolTip(QStringLiteral("Выбор города"));
    m_townBox->setAccessibleName(m_townBox->toolTip());
}

}  // namespace qd
