#include "platform/sdl/RuntimeLibrary.h"

#include <dlfcn.h>

#include <cstdio>

namespace kvadron::sdl {

RuntimeLibrary::RuntimeLibrary(const char* name)
    : Library(dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
    if (!Library) {
        std::snprintf(Failure.data(), Failure.size(), "SDL2 is not installed: %s", dlerror());
    }
}

void* RuntimeLibrary::lookUp(const char* symbol, bool required) {
    if (!Library) {
        return nullptr;
    }
    void* found = dlsym(Library.get(), symbol);
    if (found == nullptr && required) {
        std::snprintf(Failure.data(), Failure.size(), "SDL2 has no %s: %s", symbol, dlerror());
        Library.reset();
    }
    return found;
}

void RuntimeLibrary::Unload::operator()(void* library) const {
    dlclose(library);
}

} // namespace kvadron::sdl
