#pragma once

#include "platform/qt/Font.h"

#include <QWidget>
#include <string>

namespace kvadron::ui {

// A label with a transparent background that sizes itself to its caption.
class Label : public QWidget {
public:
    Label(QWidget* parent, int left, int top, const std::string& caption, const Font& font);

    const std::string& caption() const { return Caption; }
    void setCaption(const std::string& caption);
    bool visible() const { return !isHidden(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void autoSize();

    std::string Caption;
    Font CaptionFont;
};

} // namespace kvadron::ui
