#pragma once

#include "platform/ui/VirtualKeys.h"

namespace kvadron::ui {

// The virtual-key code of a Qt key (Qt::Key value): arrows, F1..F12, letters, digits, space,
// return and escape; 0 for keys without one here.
int virtualKeyOf(int qtKey);

} // namespace kvadron::ui
