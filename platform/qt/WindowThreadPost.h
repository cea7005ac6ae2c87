#pragma once

#include <functional>

namespace kvadron::ui {

// Hands `call` from any thread to the window thread, which runs it from its event loop (the
// nested loops of modal windows included), in the order the calls were handed over. Calls still
// waiting when the application object goes are dropped.
void postToWindowThread(std::function<void()> call);

} // namespace kvadron::ui
