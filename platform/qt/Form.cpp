#include "platform/qt/Form.h"

#include "platform/qt/Font.h"
#include "platform/qt/QtKeys.h"
#include "platform/ui/HandlerGuard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QScreen>
#include <QString>
#include <QWindow>
#include <stdexcept>

namespace kvadron::ui {

Form::Form(Dialogs& dialogs, const std::string& caption, int clientWidth, int clientHeight)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      Boxes(dialogs) {
    setWindowTitle(QString::fromStdString(caption));
    setFixedSize(clientWidth, clientHeight);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    setColor(ButtonFace);
    setFont(toQFont(Font{}));
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &Form::focusMoved);
}

Form::~Form() = default;

Colour Form::color() const {
    const QColor colour = palette().color(QPalette::Window);
    return Colour{static_cast<std::uint8_t>(colour.red()),
                  static_cast<std::uint8_t>(colour.green()),
                  static_cast<std::uint8_t>(colour.blue())};
}

void Form::setColor(Colour colour) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(colour.Red, colour.Green, colour.Blue));
    setPalette(colours);
}

void Form::showCentred() {
    centre();
    show();
    raise();
    activateWindow();
    setFocus();
}

void Form::showModal() {
    if (ModalLoop != nullptr || isVisible()) {
        // Already open, perhaps modally further up the stack, where its loop must end first.
        throw std::runtime_error("Не удалось показать окно «" + windowTitle().toStdString() +
                                 "»: оно уже открыто");
    }
    QEventLoop loop;
    ModalLoop = &loop;
    // Qt ignores a change of modality on a visible window, so it is set before showing and reset
    // after hide().
    setWindowModality(Qt::ApplicationModal);
    showCentred();
    loop.exec(QEventLoop::DialogExec);
    // The loop is a local object, so the pointer must be cleared before it dies; closeEvent would
    // otherwise use it.
    ModalLoop = nullptr;
    hide();
    setWindowModality(Qt::NonModal);
}

void Form::handle(const std::function<void()>& handler) {
    runHandler(Boxes, handler);
}

bool Form::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = virtualKeyOf(static_cast<QKeyEvent*>(event)->key());
        handle([&] { FormKeyDown(key); });
        event->accept();
        return true;
    }
    case QEvent::KeyRelease: {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        // Held keys repeat as press and release pairs here; only the real release counts.
        if (!keyEvent->isAutoRepeat()) {
            const int key = virtualKeyOf(keyEvent->key());
            handle([&] { FormKeyUp(key); });
        }
        event->accept();
        return true;
    }
    case QEvent::WindowActivate:
        handle([&] { FormActivate(); });
        break;
    case QEvent::WindowStateChange:
        if (isMinimized()) {
            handle([&] { playerLeft(); });
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// FormClose has no say in whether the window closes: the event is accepted after it. For a modal
// window this also lets showModal return.
void Form::closeEvent(QCloseEvent* event) {
    handle([&] { FormClose(); });
    event->accept();
    if (ModalLoop != nullptr) {
        ModalLoop->quit();
    }
}

void Form::focusMoved() {
    // The toolkit has already told its windows: no window of the program is active when the
    // focus went to another program (or to a window that is not one of the program's forms and
    // dialogs), while a dialog of the program is active when one opened.
    if (isVisible() && QApplication::activeWindow() == nullptr) {
        handle([&] { playerLeft(); });
    }
}

// Centres within the area that panels leave free: in 1920 by 1040 at the origin, a 400 by 300
// window moves to (959 - 199, 519 - 149) = (760, 370). With no screen at all it stays where it is.
void Form::centre() {
    const QScreen* display = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (display == nullptr) {
        return;
    }
    const QRect area = display->availableGeometry();
    move(area.center() - rect().center());
}

} // namespace kvadron::ui
