#pragma once

// The search side of the main window: the mode (universal or detailed) with its panels, the tab
// entered, the fills of both tables in turn, the number handed over between them after a fill,
// and the counter of listed records. The main window builds the controls and hands them over.

#include <QObject>
#include <QString>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "store/field_tables.h"
#include "window/results/search_inputs.h"

class QFrame;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace qd {

class DirectorySession;
class ResultTable;

class SearchController : public QObject {
    Q_OBJECT

public:
    struct Controls {
        QTabWidget* pages;
        QLineEdit* searchLine;
        QFrame* searchStrip;
        QFrame* toUniversalPanel;             // shown in detailed mode
        QFrame* toDetailedPanel;              // lies over the button to universal
        std::array<QFrame*, 2> detailPanels;  // by table
        QLabel* counter;
    };

    SearchController(const Controls& controls, DirectorySession& session, QObject* parent);

    // The tables search with these inputs; they are given once, before any search.
    const SearchInputs& inputs() const { return m_inputs; }
    void setTables(const std::array<ResultTable*, 2>& tables);

    bool universal() const { return m_inputs.universal(); }
    // Universal or detailed as the last run left it, before the first fill; the panels follow
    // with applyPanels.
    void setUniversal(bool universal) { m_inputs.setUniversal(universal); }
    void applyPanels();
    void toggleMode();

    TableKind activeKind() const;
    ResultTable& activeTable() const { return table(activeKind()); }
    ResultTable& table(TableKind kind) const { return *m_tables[static_cast<std::size_t>(kind)]; }
    // Shows the tab of a table as the program does it, without the user's tab-change handling.
    void activateTab(TableKind table);
    // The user entered the other tab: the number, name and street terms go with them.
    void enterTab();

    void fillActive();
    // Fills `first`, then `second` once `first` has listed.
    void fillInTurn(TableKind first, TableKind second);
    // Both tables listed again: the directory was read again in place.
    void relistTables();
    // After a record was listed alone: the search holds its number, quietly.
    void showListedNumber(TableKind kind);
    void clearSearch();
    void focusSearchInput();
    void updateCounter();
    void highlightCounter(bool inside);

signals:
    // The counter changed: what the window offers may have changed with it.
    void counted();

private:
    void showModeButton();
    void showCount(bool announce);
    void nameCounter(const QString& name, bool announce);
    void afterFill(TableKind table, int listed, const std::string& numberText);
    void handOverNumber(TableKind table, int listed, const std::string& numberText);
    void carryEdit(TableKind to, std::size_t toField, std::size_t fromField);

    Controls m_controls;
    DirectorySession& m_session;
    SearchInputs m_inputs;
    std::array<ResultTable*, 2> m_tables{};
    // A table to fill once the other has listed (fillInTurn).
    std::optional<std::pair<TableKind, TableKind>> m_fillAfter;
};

}  // namespace qd
