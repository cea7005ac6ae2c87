#pragma once

#include "platform/qt/Font.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>

namespace kvadron::ui {

// A label with a transparent background that sizes itself to its caption. Laid on a frame (a
// Bevel of the same window that holds the label's top-left corner), it keeps its letters within
// the frame's lines: the stand-in of a Windows font can draw them wider than the window's
// layout allowed for, and they would then run over the frame. They are drawn narrower, and
// moved off the lines if they would lie on them, only as far as that needs.
class Label : public QWidget {
public:
    Label(QWidget* parent, int left, int top, const std::string& caption, const Font& font);

    const std::string& caption() const { return Caption; }
    void setCaption(const std::string& caption);
    bool visible() const { return !isHidden(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The caption's font and its left edge as drawn.
    struct Lettering {
        QFont LetterFont;
        int Left = 0;
    };

    void autoSize();
    // Within the lines of the frame the label lies on, in the label's coordinates.
    std::optional<QRect> frameInside() const;
    Lettering lettering(const QString& caption) const;

    std::string Caption;
    Font CaptionFont;
};

} // namespace kvadron::ui
