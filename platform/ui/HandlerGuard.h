#pragma once

#include "platform/ui/Dialogs.h"

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace kvadron::ui {

// Runs one event handler. An exception that ends it is shown in an error box with its text and
// the program goes on; whatever the handler changed before stays changed. A lack of memory or
// of the system's resources that no step of the handler has told about is shown as such, in
// words, not by the name of its exception; when even the box cannot be shown, the text goes to
// the terminal.
void runHandler(Dialogs& dialogs, const std::function<void()>& handler);

// A step of a handler that ran out of memory or was refused a resource by the system
// (descriptors, threads), told with what was being done.
class ShortageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "<doing>: недостаточно памяти", and "<doing>: <the system's reason>" for a refused resource.
ShortageError outOfMemory(std::string_view doing);
ShortageError refusedResource(std::string_view doing, const std::error_code& code);

// Runs a step of a handler and returns what it returns. A std::bad_alloc or std::system_error
// that ends it becomes a ShortageError that says what was being done, e.g. "Не удалось
// прочитать таблицу рекордов".
template <typename Step> decltype(auto) whileDoing(std::string_view doing, Step&& step) {
    try {
        return std::forward<Step>(step)();
    } catch (const std::bad_alloc&) {
        throw outOfMemory(doing);
    } catch (const std::system_error& error) {
        throw refusedResource(doing, error.code());
    }
}

} // namespace kvadron::ui
