/*
 * Paints a raised frame as a passive child widget: it refuses focus and lets mouse events through
 * to what lies beneath.
 */
#include "platform/qt/Bevel.h"

#include "platform/ui/Colour.h"

#include <QPainter>

namespace kvadron::ui {

Bevel::Bevel(QWidget* parent, int left, int top, int width, int height) : QWidget(parent) {
    setGeometry(left, top, width, height);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Bevel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setPen(QColor(ButtonShadow.Red, ButtonShadow.Green, ButtonShadow.Blue));
    // An outline reaches one pixel beyond the size given, so this one ends at width() - 1, the
    // last column.
    painter.drawRect(1, 1, width() - 2, height() - 2);
    painter.setPen(QColor(ButtonHighlight.Red, ButtonHighlight.Green, ButtonHighlight.Blue));
    painter.drawRect(0, 0, width() - 2, height() - 2);
}

} // namespace kvadron::ui
