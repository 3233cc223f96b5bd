#include "app/main_window.h"

#include "platform/string_grid.h"
#include "platform/window_look.h"

namespace qd {

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("qd"));
    setFont(designFont(8));
    resize(kDesignSize);

    // Built from the bottom of the stack up: the later panels lie over the page control.
    buildActions();
    buildPopupMenu();
    buildPages();
    buildSearchStrip();
    buildModeButtons();
    buildChooser();
    buildToolPanel();
    centreOnScreen(this);
}

TForm1::~TForm1() = default;

}  // namespace qd
