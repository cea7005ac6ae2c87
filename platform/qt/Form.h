#pragma once

#include "platform/ui/Colour.h"
#include "platform/ui/Dialogs.h"

#include <QWidget>
#include <functional>
#include <string>

class QEventLoop;

namespace kvadron::ui {

// A top-level window of fixed client size with a caption, the system menu and a minimise
// button (no maximise, not resizable), centred on the screen when shown. It sees key events
// before its controls, with Windows virtual-key codes. Every handler it runs goes through
// runHandler, so an exception is shown in an error box and the program goes on.
class Form : public QWidget {
public:
    Form(Dialogs& dialogs, const std::string& caption, int clientWidth, int clientHeight);
    ~Form() override;

    Dialogs& dialogs() { return Boxes; }

    Colour color() const;
    void setColor(Colour colour);

    // Shows the window centred and not modal.
    void showCentred();
    // Shows the window modally and returns when it is closed; timers and other windows' events
    // are still served by the nested event loop. A window already shown raises an error.
    void showModal();
    bool modal() const { return ModalLoop != nullptr; }
    // QWidget::close() closes it, which also ends a modal showing.

    // Runs a handler of this window the way the event loop does.
    void handle(const std::function<void()>& handler);

protected:
    virtual void FormKeyDown(int /*key*/) {}
    virtual void FormKeyUp(int /*key*/) {}
    virtual void FormActivate() {}
    virtual void FormClose() {}
    // The player has left the window: it was minimised, or the focus went to another program.
    // The program's own windows taking the focus (its dialogs and boxes) are not leaving.
    virtual void playerLeft() {}

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void centre();
    // The focus has moved, within the program or out of it.
    void focusMoved();

    Dialogs& Boxes;
    QEventLoop* ModalLoop = nullptr;
};

} // namespace kvadron::ui
