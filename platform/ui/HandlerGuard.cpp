#include "platform/ui/HandlerGuard.h"

#include "platform/text/SystemErrorText.h"

#include <cstdio>
#include <exception>

namespace kvadron::ui {

namespace {

// What a box says of a failure that no step described.
constexpr std::string_view UnnamedStep = "Не удалось выполнить действие";

void show(Dialogs& dialogs, const std::string& text) {
    try {
        dialogs.showError(text);
    } catch (...) {
        std::fprintf(stderr, "kvadron: %s\n", text.c_str());
    }
}

} // namespace

ShortageError outOfMemory(std::string_view doing) {
    return ShortageError(std::string(doing) + ": недостаточно памяти");
}

ShortageError refusedResource(std::string_view doing, const std::error_code& code) {
    const bool systemCode =
        code.category() == std::generic_category() || code.category() == std::system_category();
    return ShortageError(std::string(doing) + ": " +
                         (systemCode ? systemErrorReason(code.value()) : code.message()));
}

void runHandler(Dialogs& dialogs, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::bad_alloc&) {
        show(dialogs, outOfMemory(UnnamedStep).what());
    } catch (const std::system_error& error) {
        show(dialogs, refusedResource(UnnamedStep, error.code()).what());
    } catch (const std::exception& error) {
        show(dialogs, error.what());
    } catch (...) {
        show(dialogs, std::string(UnnamedStep) + ": неизвестная ошибка");
    }
}

} // namespace kvadron::ui
