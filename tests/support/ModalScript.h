// Plays the player's part in the real modal windows of a test: file dialogs, message boxes,
// input boxes and the game's own modal windows, each answered through its own widgets.
#pragma once

#include "platform/qt/Form.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kvadron::testing {

// What to do in one modal window: the kind it must be, what is typed into it (a non-empty
// result is logged with the window), then how it is left (which may open further windows).
struct ModalStep {
    enum class Kind { FileDialog, MessageBox, InputBox, Window };
    Kind Expected;
    std::function<std::string(QWidget*)> Type = [](QWidget*) { return std::string(); };
    std::function<void(QWidget*)> Leave;
};

// Answers the modal windows that open while it lives, one step each, in order. It looks at the
// topmost modal window on a timer, which every nested event loop serves; a step runs from the
// event loop too, so that the windows it opens are answered in their turn. A window that no
// step expects is logged as unexpected and closed, so that a test fails instead of hanging.
class ModalScript {
public:
    explicit ModalScript(std::vector<ModalStep> steps) : Steps(steps.begin(), steps.end()) {
        QObject::connect(&Poll, &QTimer::timeout, [this] { look(); });
        Poll.start(PollStep);
    }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // One line per window: its kind and text, then what was typed or chosen there.
    const std::vector<std::string>& seen() const { return Seen; }
    bool done() const { return Steps.empty(); }

private:
    static constexpr int PollStep = 5; // milliseconds
    // How long a window of the wrong kind may stay on top before it counts as unexpected: a
    // window on its way out may still be there for a moment.
    static constexpr int PatientPolls = 40;

    static std::string describe(QWidget* window) {
        if (auto* dialog = qobject_cast<QFileDialog*>(window)) {
            return dialog->acceptMode() == QFileDialog::AcceptSave ? "save dialog" : "open dialog";
        }
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            return "box: " + box->text().toStdString();
        }
        if (auto* input = qobject_cast<QInputDialog*>(window)) {
            return "input: " + input->labelText().toStdString();
        }
        return "window: " + window->windowTitle().toStdString();
    }

    static bool isKind(QWidget* window, ModalStep::Kind kind) {
        switch (kind) {
        case ModalStep::Kind::FileDialog:
            return qobject_cast<QFileDialog*>(window) != nullptr;
        case ModalStep::Kind::MessageBox:
            return qobject_cast<QMessageBox*>(window) != nullptr;
        case ModalStep::Kind::InputBox:
            return qobject_cast<QInputDialog*>(window) != nullptr;
        case ModalStep::Kind::Window:
            return dynamic_cast<ui::Form*>(window) != nullptr;
        }
        return false;
    }

    bool actingOn(QWidget* window) const {
        return std::any_of(Acting.begin(), Acting.end(),
                           [window](const QPointer<QWidget>& busy) { return busy == window; });
    }

    void look() {
        QWidget* top = QApplication::activeModalWidget();
        if (top == nullptr || actingOn(top)) {
            return;
        }
        if (!Steps.empty() && isKind(top, Steps.front().Expected)) {
            WrongPolls = 0;
            run(top, std::move(Steps.front()));
            Steps.pop_front();
            return;
        }
        if (++WrongPolls < PatientPolls) {
            return;
        }
        WrongPolls = 0;
        Seen.push_back("unexpected " + describe(top));
        if (auto* dialog = qobject_cast<QDialog*>(top)) {
            dialog->reject();
        } else {
            top->close();
        }
    }

    // From the event loop, so that this timer goes on answering the windows the step opens.
    void run(QWidget* window, ModalStep step) {
        Acting.emplace_back(window);
        QTimer::singleShot(0, window, [this, window, step = std::move(step)] {
            std::string line = describe(window);
            const std::string typed = step.Type(window);
            if (!typed.empty()) {
                line += " → " + typed;
            }
            Seen.push_back(line);
            step.Leave(window);
            Acting.erase(std::remove_if(Acting.begin(), Acting.end(),
                                        [window](const QPointer<QWidget>& busy) {
                                            return busy.isNull() || busy.data() == window;
                                        }),
                         Acting.end());
        });
    }

    std::deque<ModalStep> Steps;
    std::vector<std::string> Seen;
    std::vector<QPointer<QWidget>> Acting;
    int WrongPolls = 0;
    QTimer Poll;
};

// Types text into a widget key by key, as the keyboard would, whatever its letters.
inline void typeKeys(QWidget* widget, const QString& text) {
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &release);
    }
}

inline QAbstractButton* acceptButton(QWidget* dialog) {
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    if (buttons == nullptr) {
        return nullptr;
    }
    for (QAbstractButton* button : buttons->buttons()) {
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
            return button;
        }
    }
    return nullptr;
}

inline void clickOrReject(QWidget* dialog, QAbstractButton* button) {
    if (button != nullptr && button->isEnabled()) {
        button->click();
    } else {
        qobject_cast<QDialog*>(dialog)->reject();
    }
}

// Types a file name into the file dialog's name box and presses its Save or Open button.
inline ModalStep chooseFile(const std::string& name) {
    return {ModalStep::Kind::FileDialog,
            [name](QWidget* dialog) {
                // Typing into the name box, where it has the focus, drops the choice of a file
                // in the list that an earlier name picked; the box here may lack the focus.
                if (auto* files = dialog->findChild<QAbstractItemView*>("listView")) {
                    files->selectionModel()->clearSelection();
                }
                if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) {
                    edit->setText(QString::fromStdString(name));
                }
                return name;
            },
            [](QWidget* dialog) { clickOrReject(dialog, acceptButton(dialog)); }};
}

inline ModalStep cancelFileDialog() {
    return {ModalStep::Kind::FileDialog, [](QWidget*) { return std::string("cancel"); },
            [](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); }};
}

// Does something while the file dialog is open (the game's timer ticking beneath it), and
// leaves the dialog open.
inline ModalStep whileFileDialogOpen(std::function<void()> action) {
    return {ModalStep::Kind::FileDialog, [](QWidget*) { return std::string("left open"); },
            [action = std::move(action)](QWidget*) { action(); }};
}

// Presses the message box's button of that text, or its only button when the text is empty.
inline ModalStep answerBox(const std::string& buttonText = {}) {
    return {ModalStep::Kind::MessageBox, [buttonText](QWidget*) { return buttonText; },
            [buttonText](QWidget* window) {
                auto* box = qobject_cast<QMessageBox*>(window);
                QAbstractButton* chosen = nullptr;
                for (QAbstractButton* button : box->buttons()) {
                    if (buttonText.empty() ||
                        button->text().remove('&').toStdString() == buttonText) {
                        chosen = button;
                        break;
                    }
                }
                clickOrReject(box, chosen);
            }};
}

// Replaces the input box's text by typing, and presses OK; logs what the box then holds.
inline ModalStep typeIntoInputBox(const std::string& text) {
    return {ModalStep::Kind::InputBox,
            [text](QWidget* box) {
                auto* edit = box->findChild<QLineEdit*>();
                if (edit == nullptr) {
                    return std::string("no line edit");
                }
                edit->selectAll();
                typeKeys(edit, QString::fromStdString(text));
                return edit->text().toStdString();
            },
            [](QWidget* box) { clickOrReject(box, acceptButton(box)); }};
}

// Closes one of the game's own windows shown modally.
inline ModalStep closeWindow() {
    return {ModalStep::Kind::Window, [](QWidget*) { return std::string(); },
            [](QWidget* window) { window->close(); }};
}

} // namespace kvadron::testing
