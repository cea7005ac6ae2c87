#include "platform/gamepad/SdlGamepads.h"

#include "platform/gamepad/SdlGamepadLibrary.h"

#include <map>
#include <utility>

namespace kvadron::gamepad {

namespace {

std::optional<PadButton> padButtonOf(std::uint8_t button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
        return PadButton::B;
    case SDL_CONTROLLER_BUTTON_BACK:
        return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START:
        return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return PadButton::DpadRight;
    default:
        return std::nullopt;
    }
}

std::optional<PadAxis> padAxisOf(std::uint8_t axis) {
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY:
        return PadAxis::LeftY;
    default:
        return std::nullopt;
    }
}

struct CloseController {
    decltype(&SDL_GameControllerClose) Close;
    void operator()(SDL_GameController* controller) const { Close(controller); }
};
using Controller = std::unique_ptr<SDL_GameController, CloseController>;

} // namespace

struct SdlGamepads::State {
    explicit State(std::unique_ptr<const SdlGamepadLibrary> library)
        : Library(std::move(library)), Call(Library->functions()) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    // The pads are closed before the subsystem goes.
    ~State() {
        Open.clear();
        Call.QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    std::optional<GamepadEvent> added(int deviceIndex);
    std::optional<GamepadEvent> removed(SDL_JoystickID device);

    std::unique_ptr<const SdlGamepadLibrary> Library;
    const SdlGamepadFunctions& Call;
    std::map<SDL_JoystickID, Controller> Open;
};

std::unique_ptr<SdlGamepads> SdlGamepads::open(std::string& failure, const char* libraryName) {
    auto library = std::make_unique<const SdlGamepadLibrary>(libraryName, failure);
    if (!library->loaded()) {
        return nullptr;
    }
    const SdlGamepadFunctions& sdl = library->functions();
    // SDL would otherwise take SIGINT and SIGTERM for a quit event that nobody reads, and
    // Ctrl+C would no longer end the game.
    sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl.InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        failure = std::string("SDL's game controllers did not start: ") + sdl.GetError();
        return nullptr;
    }
    return std::make_unique<SdlGamepads>(Started{}, std::make_unique<State>(std::move(library)));
}

SdlGamepads::SdlGamepads(Started /*unused*/, std::unique_ptr<State> state)
    : Sdl(std::move(state)) {}

SdlGamepads::~SdlGamepads() = default;

std::optional<GamepadEvent> SdlGamepads::nextEvent() {
    SDL_Event event;
    while (Sdl->Call.PollEvent(&event) != 0) {
        std::optional<GamepadEvent> taken;
        switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            taken = Sdl->added(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            taken = Sdl->removed(event.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const auto button = padButtonOf(event.cbutton.button)) {
                taken = event.type == SDL_CONTROLLERBUTTONDOWN
                            ? GamepadEvent::buttonDown(event.cbutton.which, *button)
                            : GamepadEvent::buttonUp(event.cbutton.which, *button);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (const auto axis = padAxisOf(event.caxis.axis)) {
                taken = GamepadEvent::axisMoved(event.caxis.which, *axis, event.caxis.value);
            }
            break;
        default:
            break;
        }
        if (taken) {
            return taken;
        }
    }
    return std::nullopt;
}

// The added event names the pad by its place in SDL's list; every later one by the number it
// keeps while attached.
std::optional<GamepadEvent> SdlGamepads::State::added(int deviceIndex) {
    const SDL_JoystickID device = Call.JoystickGetDeviceInstanceID(deviceIndex);
    if (device < 0 || Open.contains(device)) {
        return std::nullopt;
    }
    SDL_GameController* controller = Call.GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        // Gone again already, or not openable: its removal, if any, finds nothing to close.
        return std::nullopt;
    }
    Open.emplace(device, Controller(controller, CloseController{Call.GameControllerClose}));
    return GamepadEvent::added(device);
}

std::optional<GamepadEvent> SdlGamepads::State::removed(SDL_JoystickID device) {
    if (Open.erase(device) == 0) {
        return std::nullopt;
    }
    return GamepadEvent::removed(device);
}

} // namespace kvadron::gamepad
