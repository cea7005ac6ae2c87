#include "platform/audio/QuietAlsa.h"

#include <dlfcn.h>

namespace kvadron::audio {
namespace {

// libasound's snd_lib_error_handler_t and snd_lib_error_set_handler.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                              const char* format, ...);
using SetErrorHandler = int (*)(ErrorHandler handler);

void ignoreError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                 const char* /*format*/, ...) {}

SetErrorHandler setterIn(void* library) {
    void* symbol = library != nullptr ? dlsym(library, "snd_lib_error_set_handler") : nullptr;
    // POSIX guarantees that a function's address survives the trip through void*.
    return reinterpret_cast<SetErrorHandler>(symbol);
}

} // namespace

QuietAlsa::QuietAlsa() : Library(dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
    if (const SetErrorHandler set = setterIn(Library.get())) {
        set(&ignoreError);
    }
}

QuietAlsa::~QuietAlsa() {
    if (const SetErrorHandler set = setterIn(Library.get())) {
        set(nullptr);
    }
}

void QuietAlsa::Unload::operator()(void* library) const {
    dlclose(library);
}

} // namespace kvadron::audio
