#include "platform/qt/WindowThreadPost.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <utility>

namespace kvadron::ui {

void postToWindowThread(std::function<void()> call) {
    // The application object lives on the window thread: a queued call to it runs there.
    QCoreApplication* const application = QCoreApplication::instance();
    if (application == nullptr) {
        return;
    }
    QMetaObject::invokeMethod(application, std::move(call), Qt::QueuedConnection);
}

} // namespace kvadron::ui
