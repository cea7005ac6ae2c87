#include "platform/qt/Label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>

namespace kvadron::ui {

Label::Label(QWidget* parent, int left, int top, const std::string& caption, const Font& font)
    : QWidget(parent), Caption_(caption), Font_(font) {
    setFocusPolicy(Qt::NoFocus);
    setFont(toQFont(Font_));
    move(left, top);
    autoSize();
}

void Label::setCaption(const std::string& caption) {
    Caption_ = caption;
    autoSize();
    update();
}

void Label::autoSize() {
    const QFontMetrics metrics(font());
    resize(metrics.horizontalAdvance(QString::fromStdString(Caption_)), metrics.height());
}

void Label::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(QColor(Font_.Color.Red, Font_.Color.Green, Font_.Color.Blue));
    painter.drawText(0, QFontMetrics(font()).ascent(), QString::fromStdString(Caption_));
}

} // namespace kvadron::ui
