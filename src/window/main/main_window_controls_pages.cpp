// The page control with the two result tables and their detail-search panels.

#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "window/main/main_window.h"
#include "window/main/main_window_controls.h"
#include "window/main/window_actions.h"
#include "window/platform/page_tabs.h"
#include "window/platform/string_grid.h"
#include "window/platform/text_conversion.h"
#include "window/platform/window_texts.h"

namespace qd {
namespace {

constexpr int kDetailPanelHeight = 33;
constexpr int kSpacerHeight = 3;
constexpr int kDetailLabelTop = 10;
constexpr int kDetailEditTop = 6;
constexpr int kDetailEditHeight = 21;
// A tab's padding above and below its caption and its lower border.
constexpr int kTabPaddingAndBorder = 3 + 3 + 1;
// The residential tab is padded on the left by the width of this many blanks, so that its
// caption shows right of the chooser, which covers the start of the tab.
constexpr int kResidentialCaptionIndent = 47;

}  // namespace

void MainWindow::buildPages() {
    m_pages = named(new PageTabs(this), "HomePage");
    m_pages->setTabPosition(QTabWidget::South);
    const QSize design = designSize();
    m_pages->setGeometry(0, 0, design.width(), design.height() - scaled(kSpacerHeight));
    anchor(m_pages, design, Anchor::Left | Anchor::Top | Anchor::Right | Anchor::Bottom);

    QWidget* residential =
        buildTab(TableKind::Residential, m_residentialGrid, m_residentialSearchPanel);
    m_pages->addTab(named(residential, "TabSheet1"), fromUtf8(messages::kResidentialCaption));
    QWidget* organisation =
        buildTab(TableKind::Organisation, m_organisationGrid, m_organisationSearchPanel);
    m_pages->addTab(named(organisation, "TabSheet2"), fromUtf8(messages::kOrganisationCaption));
    m_pages->setCurrentWidget(organisation);

    QFrame* spacer = makePanel(
        this, "Panel3",
        {0, design.height() - scaled(kSpacerHeight), design.width(), scaled(kSpacerHeight)});
    anchor(spacer, design, Anchor::Left | Anchor::Right | Anchor::Bottom);
}

// Narrow tabs, so that the organisation tab ends before the tool panel that lies beside it, and
// as high as the pages reach below the search strip, so that at any face the pages end where the
// strip does and nothing beneath it shows above the tab row.
void MainWindow::fitTabRowUnderStrip() {
    const int indent = m_pages->fontMetrics().horizontalAdvance(
        QString(kResidentialCaptionIndent, QLatin1Char(' ')));
    const int tabRow = m_pages->geometry().bottom() - m_searchStrip->geometry().bottom();
    m_pages->tabBar()->setStyleSheet(
        QStringLiteral(
            "QTabBar::tab { padding: 3px 3px; border: 1px solid palette(mid); border-top: none; "
            "background: palette(button); min-height: %2px; }"
            "QTabBar::tab:first { padding-left: %1px; }"
            "QTabBar::tab:selected { background: palette(base); }")
            .arg(indent + 3)
            .arg(tabRow - kTabPaddingAndBorder));
}

// The grid fills the tab above the detail-search panel; while the grid is hidden the panel stays
// at the bottom.
QWidget* MainWindow::buildTab(TableKind table, StringGrid*& grid, QFrame*& panel) {
    auto* tab = new QWidget;
    setAccessibleRole(*tab, QAccessible::Grouping);
    const bool residential = table == TableKind::Residential;
    grid = buildGrid(tab, residential ? "HomeTB" : "OrgTb");
    grid->setAccessibleName(
        fromUtf8(residential ? messages::kResidentialCaption : messages::kOrganisationCaption));
    panel = buildDetailPanel(table, tab);
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(grid, 1);
    column->addStretch(0);
    column->addWidget(panel);
    return tab;
}

StringGrid* MainWindow::buildGrid(QWidget* tab, const char* name) {
    auto* grid = named(new StringGrid(tab), name);
    grid->setFrameShape(QFrame::NoFrame);
    grid->setOptions(StringGrid::Option::Editing | StringGrid::Option::HorzLines |
                     StringGrid::Option::VertLines | StringGrid::Option::RangeSelect);
    grid->setPopupMenu(m_actions->popup);
    grid->setDefaultRowHeight(scaled(StringGrid::kDefaultRowHeight));
    showOnTheButtonFace(*grid);
    grid->hide();
    return grid;
}

// Labels and edits of every field, hidden until a loaded directory shows and places those of
// its fields.
QFrame* MainWindow::buildDetailPanel(TableKind table, QWidget* tab) {
    QFrame* panel = makePanel(tab, table == TableKind::Residential ? "Panel2" : "Panel1",
                              {0, 0, designSize().width(), scaled(kDetailPanelHeight)});
    panel->setFixedHeight(scaled(kDetailPanelHeight));
    panel->setEnabled(false);
    const auto fields = fieldDescriptors(table);
    auto& labels = m_detailLabels[static_cast<std::size_t>(table)];
    auto& edits = m_detailEdits[static_cast<std::size_t>(table)];
    for (std::size_t f = 0; f < fields.size(); ++f) {
        labels[f] = named(new QLabel(fromUtf8(fields[f].labelCaption), panel), fields[f].labelName);
        labels[f]->adjustSize();
        labels[f]->move(0, scaled(kDetailLabelTop));
        labels[f]->hide();
        edits[f] = named(new QLineEdit(panel), fields[f].editName);
        labels[f]->setBuddy(edits[f]);
        // The label abbreviates; the column caption says it in full.
        edits[f]->setAccessibleName(fromUtf8(fields[f].columnCaption));
        edits[f]->setGeometry(0, scaled(kDetailEditTop), edits[f]->width(),
                              scaled(kDetailEditHeight));
        edits[f]->hide();
    }
    return panel;
}

}  // namespace qd
