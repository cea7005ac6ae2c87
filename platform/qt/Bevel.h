#pragma once

#include <QRect>
#include <QWidget>

namespace kvadron::ui {

// A raised frame: a light rectangle with a shadow rectangle one pixel down and right of it.
class Bevel : public QWidget {
public:
    Bevel(QWidget* parent, int left, int top, int width, int height);

    // The area between its lines, in its parent's coordinates.
    QRect inside() const { return geometry().adjusted(2, 2, -2, -2); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kvadron::ui
