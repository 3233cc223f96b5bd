#pragma once

// The main window: the residential and the organisation results on two tabs, the search panels
// of both search modes, the directory chooser, the tool bars, the actions and the grids' popup
// menu. The controls are built in main_window_controls_*.cpp and main_window_actions.cpp; the
// event handlers live beside their subsystem, in the ui/ folders of src/search, src/editing,
// src/selection and src/dialing, one small file per group of handlers.

#include <QStyle>
#include <QWidget>
#include <array>

#include "store/field_tables.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolButton;

namespace qd {

class SortedComboBox;
class StringGrid;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The size the controls are placed for.
    static constexpr QSize kDesignSize{614, 344};

private:
    // main_window_actions.cpp
    void buildActions();
    QAction* buildAction(const char* name, const char* caption, const char* hint,
                         QStyle::StandardPixmap icon);
    void buildPopupMenu();
    // main_window_controls_pages.cpp
    void buildPages();
    QWidget* buildTab(TableKind table, StringGrid*& grid, QFrame*& panel);
    StringGrid* buildGrid(QWidget* tab, const char* name);
    QFrame* buildDetailPanel(TableKind table, QWidget* tab);
    // main_window_controls_strip.cpp
    void buildSearchStrip();
    void buildModeButtons();
    void buildChooser();
    // main_window_controls_tools.cpp
    void buildToolPanel();
    QWidget* buildToolBar(QWidget* panel, const char* name, QPoint at);
    QToolButton* addToolButton(QWidget* bar, const char* name, int width, QAction* action);

    QTabWidget* m_homePage = nullptr;
    StringGrid* m_homeTB = nullptr;
    StringGrid* m_orgTb = nullptr;
    QFrame* m_panel2 = nullptr;  // residential detail search
    QFrame* m_panel1 = nullptr;  // organisation detail search
    // Detail-search labels and edits per table, in field order.
    std::array<std::array<QLabel*, kMaxFields>, 2> m_detailLabels{};
    std::array<std::array<QLineEdit*, kMaxFields>, 2> m_detailEdits{};

    QFrame* m_panel6 = nullptr;  // universal search strip
    QLineEdit* m_fullEd = nullptr;
    QFrame* m_panel9 = nullptr;   // holds the switch to universal search
    QFrame* m_panel10 = nullptr;  // holds the switch to detailed search
    SortedComboBox* m_townBox = nullptr;
    QLabel* m_label12 = nullptr;           // counter
    QToolButton* m_toolButton3 = nullptr;  // menu button

    QAction* m_acSave = nullptr;
    QAction* m_acAdd = nullptr;
    QAction* m_acDelete = nullptr;
    QAction* m_acCopy = nullptr;
    QAction* m_acPaste = nullptr;
    QAction* m_acSaveWide = nullptr;
    QAction* m_acOptimize = nullptr;
    QAction* m_acHelp = nullptr;
    QAction* m_acExit = nullptr;
    QMenu* m_popupMenu1 = nullptr;
};

}  // namespace qd
