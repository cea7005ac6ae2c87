#include "platform/ui/HandlerGuard.h"

#include <exception>

namespace kvadron::ui {

void runHandler(Dialogs& dialogs, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        dialogs.showError(error.what());
    }
}

} // namespace kvadron::ui
