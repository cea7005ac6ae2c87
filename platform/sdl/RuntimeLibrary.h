// SDL2, opened at run time by the first sound device or the pads rather than linked: a program
// starts without SDL and the fifty-odd libraries it brings until it needs them, and on a machine
// without SDL a device fails to open, with the reason, instead of the program failing to start.
// SDL's headers still give the types and constants.
#pragma once

#include <array>
#include <memory>

namespace kvadron::sdl {

// SDL2's run-time library, by the name its package installs it under.
inline constexpr const char* LibraryName = "libSDL2-2.0.so.0";

// A library opened by name, and the functions looked up in it. Once opened it stays for the
// process (RTLD_NODELETE): SDL leaves behind what outlives our last call into it (thread-local
// keys with its own destructors, its drivers' libraries). Reports in a buffer of its own, so that
// a failure allocates nothing.
class RuntimeLibrary {
public:
    // Opens the library called `name`; when that fails, loaded() is false and failure() says
    // why in the dynamic loader's words.
    explicit RuntimeLibrary(const char* name);

    bool loaded() const { return Library != nullptr; }
    // One line: why the library is not loaded; empty while it is.
    const char* failure() const { return Failure.data(); }

    // Looks up the function called `symbol`. A library without it is let go: loaded() turns
    // false and failure() names the function.
    template <typename Function> bool resolve(const char* symbol, Function& function) {
        function = reinterpret_cast<Function>(lookUp(symbol, true));
        return function != nullptr;
    }
    // The same for a function that older versions lack: null then, and the library stays.
    template <typename Function> void resolveIfThere(const char* symbol, Function& function) {
        function = reinterpret_cast<Function>(lookUp(symbol, false));
    }

private:
    // POSIX guarantees that a function's address survives the trip through void*.
    void* lookUp(const char* symbol, bool required);

    struct Unload {
        void operator()(void* library) const;
    };
    std::unique_ptr<void, Unload> Library;
    std::array<char, 256> Failure{};
};

} // namespace kvadron::sdl
