#pragma once

#include "platform/ui/Dialogs.h"

#include <functional>

namespace kvadron::ui {

// Runs one event handler. An exception that ends it is shown in an error box with its text and
// the program goes on; whatever the handler changed before stays changed.
void runHandler(Dialogs& dialogs, const std::function<void()>& handler);

} // namespace kvadron::ui
