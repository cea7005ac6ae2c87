#include "platform/qt/Label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>

namespace kvadron::ui {

Label::Label(QWidget* parent, int left, int top, const std::string& caption, const Font& font)
    : QWidget(parent), Caption(caption), CaptionFont(font) {
    setFocusPolicy(Qt::NoFocus);
    setFont(toQFont(CaptionFont));
    move(left, top);
    autoSize();
}

void Label::setCaption(const std::string& caption) {
    Caption = caption;
    autoSize();
    update();
}

void Label::autoSize() {
    const QFontMetrics metrics(font());
    resize(metrics.horizontalAdvance(QString::fromStdString(Caption)), metrics.height());
}

void Label::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(QColor(CaptionFont.Color.Red, CaptionFont.Color.Green, CaptionFont.Color.Blue));
    painter.drawText(0, QFontMetrics(font()).ascent(), QString::fromStdString(Caption));
}

} // namespace kvadron::ui
