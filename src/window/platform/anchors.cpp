/*
 * Moves or stretches a widget whenever its parent is resized, through an event filter on the
 * parent. Each placement starts from the geometry stored at construction, not from the current
 * one, so repeated resizing adds up no error.
 */
#include "window/platform/anchors.h"

#include <QEvent>
#include <QWidget>

namespace qd {
namespace {

// One coordinate and the matching length along one axis.
struct Span {
    int start;
    int length;
};

// With start 100, length 50 and growth 30, both sides give 100 and 80, the far side alone gives
// 130 and 50, and otherwise the design stays.
Span follow(Span design, int growth, bool nearSide, bool farSide) {
    if (nearSide && farSide) {
        return {design.start, design.length + growth};
    }
    if (farSide) {
        return {design.start + growth, design.length};
    }
    return design;
}

class AnchorFilter final : public QObject {
public:
    AnchorFilter(QWidget* widget, QSize designParentSize, Anchors anchors)
        : QObject(widget),
          m_widget(widget),
          m_design(widget->geometry()),
          m_designParent(designParentSize),
          m_anchors(anchors) {
        widget->parentWidget()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == m_widget->parentWidget()) {
            place(m_widget->parentWidget()->size());
        }
        // The parent must still handle its own resize.
        return false;
    }

private:
    void place(QSize parent) {
        const Span x =
            follow({m_design.x(), m_design.width()}, parent.width() - m_designParent.width(),
                   m_anchors.testFlag(Anchor::Left), m_anchors.testFlag(Anchor::Right));
        const Span y =
            follow({m_design.y(), m_design.height()}, parent.height() - m_designParent.height(),
                   m_anchors.testFlag(Anchor::Top), m_anchors.testFlag(Anchor::Bottom));
        m_widget->setGeometry(x.start, y.start, x.length, y.length);
    }

    QWidget* m_widget;
    QRect m_design;
    QSize m_designParent;
    Anchors m_anchors;
};

}  // namespace

void anchor(QWidget* widget, QSize designParentSize, Anchors anchors) {
    // The filter is the widget's child and is deleted with it.
    new AnchorFilter(widget, designParentSize, anchors);
}

}  // namespace qd
