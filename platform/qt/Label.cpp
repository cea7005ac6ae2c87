#include "platform/qt/Label.h"

#include "platform/qt/Bevel.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace kvadron::ui {

namespace {

// The narrowest the letters are drawn, in percent of their width; a caption that is still
// too wide runs over the frame rather than becoming unreadable.
constexpr int NarrowestStretch = 75;
// Kept clear inside the frame's lines, for the letters' smoothed edges and for the rounding of
// a screen with more device pixels to a pixel.
constexpr int LineClearance = 1;

} // namespace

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

std::optional<QRect> Label::frameInside() const {
    if (parentWidget() == nullptr) {
        return std::nullopt;
    }
    for (const QObject* sibling : parentWidget()->children()) {
        const auto* frame = dynamic_cast<const Bevel*>(sibling);
        if (frame != nullptr && frame->geometry().contains(pos())) {
            return frame->inside().translated(-pos());
        }
    }
    return std::nullopt;
}

Label::Lettering Label::lettering(const QString& caption) const {
    Lettering result{font(), 0};
    const std::optional<QRect> inside = frameInside();
    if (!inside) {
        return result;
    }
    const QRect room = inside->adjusted(LineClearance, 0, -LineClearance, 0);
    QRect ink = QFontMetrics(result.LetterFont).boundingRect(caption);
    for (int stretch = 99; ink.width() > room.width() && stretch >= NarrowestStretch; --stretch) {
        result.LetterFont.setStretch(stretch);
        ink = QFontMetrics(result.LetterFont).boundingRect(caption);
    }
    // Where the letters start: as laid out, unless that puts them on a line.
    result.Left = std::max(room.left() - ink.left(), std::min(0, room.right() - ink.right()));
    return result;
}

void Label::paintEvent(QPaintEvent* /*event*/) {
    const QString caption = QString::fromStdString(Caption);
    const Lettering shown = lettering(caption);
    QPainter painter(this);
    painter.setFont(shown.LetterFont);
    painter.setPen(QColor(CaptionFont.Color.Red, CaptionFont.Color.Green, CaptionFont.Color.Blue));
    painter.drawText(shown.Left, QFontMetrics(shown.LetterFont).ascent(), caption);
}

} // namespace kvadron::ui
