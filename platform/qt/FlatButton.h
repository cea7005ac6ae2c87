#pragma once

#include "platform/qt/Font.h"
#include "platform/qt/Form.h"

#include <QAbstractButton>
#include <functional>
#include <string>

namespace kvadron::ui {

// A flat speed button: no frame until the pointer is over it, never takes the keyboard focus.
// Its click handler runs as a handler of its window.
class FlatButton : public QAbstractButton {
public:
    FlatButton(Form& form, int left, int top, int width, int height, const std::string& caption,
               const Font& font, std::function<void()> onClick);

    std::string caption() const;
    void setCaption(const std::string& caption);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    Font CaptionFont;
};

} // namespace kvadron::ui
