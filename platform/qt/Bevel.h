#pragma once

#include <QWidget>

namespace kvadron::ui {

// A raised frame: a light rectangle with a shadow rectangle one pixel down and right of it.
class Bevel : public QWidget {
public:
    Bevel(QWidget* parent, int left, int top, int width, int height);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kvadron::ui
