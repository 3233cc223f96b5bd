// The bottom strip over the page control: the universal search line, the buttons that switch
// the search mode and the directory chooser.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include "window/directory/town_list_model.h"
#include "window/main/main_window.h"
#include "window/main/main_window_controls.h"
#include "window/platform/accessible_roles.h"
#include "window/platform/palette_colours.h"
#include "window/platform/window_look.h"

namespace qd {
namespace {

constexpr QRect kSearchStrip{1, 289, 611, 29};
constexpr QPoint kSearchCaptionAt{6, 8};
constexpr QRect kSearchLine{128, 5, 401, 21};
constexpr QRect kModeButtonPanel{533, 292, 77, 26};
constexpr QRect kModeButton{0, 1, 76, 23};
// The panel starts six pixels left of the window, so the chooser at 8 inside it appears at x = 2
// and ends at 140, one pixel before the panel does.
constexpr QRect kChooserPanel{-6, 317, 147, 25};
constexpr QRect kChooser{8, 2, 138, 21};
constexpr int kChooserVisibleEntries = 25;

QToolButton* makeModeButton(QFrame* panel, const QRect& place, double scale, const char* name,
                            QStyle::StandardPixmap icon, const char* hint) {
    auto* button = named(new QToolButton(panel), name);
    button->setGeometry(place);
    button->setIconSize(scaled(button->iconSize(), scale));
    button->setAutoRaise(true);
    button->setIcon(paletteIcon(*panel, icon));
    button->setToolTip(QString::fromUtf8(hint));
    // Named by what it does, without the key the tool tip adds.
    button->setAccessibleName(button->toolTip().section(QStringLiteral(" ("), 0, 0));
    return button;
}

}  // namespace

void MainWindow::buildSearchStrip() {
    m_searchStrip = makePanel(this, "Panel6", scaled(kSearchStrip));
    anchor(m_searchStrip, designSize(), Anchor::Left | Anchor::Right | Anchor::Bottom);
    auto* caption =
        named(new QLabel(QStringLiteral("Универсальный поиск"), m_searchStrip), "Label16");
    caption->adjustSize();
    caption->move(scaled(kSearchCaptionAt.x()), scaled(kSearchCaptionAt.y()));
    m_searchLine = named(new QLineEdit(m_searchStrip), "FullEd");
    m_searchLine->setGeometry(scaled(kSearchLine));
    m_searchLine->setToolTip(
        QStringLiteral("Введите набор ключевых слов по любым полям. Учитывается порядок "
                       "следования. Разделитель пробел."));
    caption->setBuddy(m_searchLine);
    m_searchLine->setAccessibleName(caption->text());
    m_searchLine->setAccessibleDescription(m_searchLine->toolTip());
    anchor(m_searchLine, m_searchStrip->size(), Anchor::Left | Anchor::Right | Anchor::Top);
}

// Only the button that offers the other mode is visible: Panel10 lies over Panel9 and shows
// in universal mode.
void MainWindow::buildModeButtons() {
    m_toUniversalPanel = makePanel(this, "Panel9", scaled(kModeButtonPanel));
    makeModeButton(m_toUniversalPanel, scaled(kModeButton), m_formScale, "ToolButton5",
                   QStyle::SP_FileDialogListView, "Переход в универсальный режим поиска (F12)");
    m_toDetailedPanel = makePanel(this, "Panel10", scaled(kModeButtonPanel));
    makeModeButton(m_toDetailedPanel, scaled(kModeButton), m_formScale, "ToolButton7",
                   QStyle::SP_FileDialogDetailedView, "Переход в детальный режим поиска (F12)");
    for (QFrame* panel : {m_toUniversalPanel, m_toDetailedPanel}) {
        anchor(panel, designSize(), Anchor::Right | Anchor::Bottom);
    }
}

void MainWindow::buildChooser() {
    QFrame* panel = makePanel(this, "Panel5", scaled(kChooserPanel));
    anchor(panel, designSize(), Anchor::Left | Anchor::Bottom);
    m_towns = new TownListModel(this);
    m_chooser = named(new QComboBox(panel), "TownBox");
    nameByAccessibleName(*m_chooser);  // before anything shows it to a screen reader
    m_chooser->setModel(m_towns);
    m_chooser->setGeometry(scaled(kChooser));
    m_chooser->setFont(boldened(font()));
    m_chooser->setMaxVisibleItems(kChooserVisibleEntries);
    m_chooser->setToolTip(QStringLiteral("Выбор города"));
    // The tool tip becomes the loaded directory's description; the entries start with a blank.
    m_chooser->setAccessibleName(m_chooser->toolTip());
}

}  // namespace qd
