/*
 * A button that shows only its caption until the pointer is over it or it is held down. A click
 * travels from Qt's clicked signal through the form's handle to the given handler. Hover events
 * merely request a repaint; paintEvent reads the current state each time, so no look is stored.
 */
#include "platform/qt/FlatButton.h"

#include <QEvent>
#include <QPainter>
#include <QString>

namespace kvadron::ui {

namespace {

QColor qcolour(Colour colour) {
    return QColor(colour.Red, colour.Green, colour.Blue);
}

} // namespace

FlatButton::FlatButton(Form& form, int left, int top, int width, int height,
                       const std::string& caption, const Font& font, std::function<void()> onClick)
    : QAbstractButton(&form), CaptionFont(font) {
    setGeometry(left, top, width, height);
    setFocusPolicy(Qt::NoFocus);
    // Makes Qt send the HoverEnter and HoverLeave events that event() turns into repaints.
    setAttribute(Qt::WA_Hover);
    setFont(toQFont(CaptionFont));
    setText(QString::fromStdString(caption));
    // The lambda owns the handler but only refers to the form; the button is the form's child, so
    // it does not outlive it.
    QObject::connect(this, &QAbstractButton::clicked,
                     [&form, handler = std::move(onClick)] { form.handle(handler); });
}

std::string FlatButton::caption() const {
    return text().toStdString();
}

void FlatButton::setCaption(const std::string& caption) {
    setText(QString::fromStdString(caption));
    update();
}

bool FlatButton::event(QEvent* event) {
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
        update();
    }
    return QAbstractButton::event(event);
}

void FlatButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const bool pressed = isDown();
    if (pressed || underMouse()) {
        // Swapping the two colours makes the pressed frame look sunken instead of raised.
        const QColor topLeft = qcolour(pressed ? ButtonShadow : ButtonHighlight);
        const QColor bottomRight = qcolour(pressed ? ButtonHighlight : ButtonShadow);
        const int right = width() - 1;
        const int bottom = height() - 1;
        painter.setPen(topLeft);
        painter.drawLine(0, 0, right, 0);
        painter.drawLine(0, 0, 0, bottom);
        painter.setPen(bottomRight);
        painter.drawLine(right, 0, right, bottom);
        painter.drawLine(0, bottom, right, bottom);
    }
    painter.setFont(font());
    painter.setPen(qcolour(CaptionFont.Color));
    QRect area = rect();
    // The caption moves one pixel right and down with the press.
    if (pressed) {
        area.translate(1, 1);
    }
    painter.drawText(area, Qt::AlignCenter, text());
}

} // namespace kvadron::ui
