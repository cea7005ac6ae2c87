#pragma once

#include "platform/ui/Dialogs.h"
#include "platform/ui/RandomSource.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kvadron::testing {

// Dialogs that record what was shown and answer from queues; an empty queue cancels.
class ScriptedDialogs final : public ui::Dialogs {
public:
    std::vector<std::string> Messages;
    std::vector<std::string> Informations;
    std::vector<std::string> Errors;
    std::vector<std::string> Prompts;
    // The longest answer each input box would take; answers are given as scripted, so that
    // longer ones show what the caller makes of them.
    std::vector<std::size_t> InputLimits;
    std::deque<std::optional<std::string>> Inputs;
    std::deque<std::optional<std::string>> OpenNames;
    std::deque<std::optional<std::string>> SaveNames;
    std::vector<ui::FileDialogSettings> OpenSettings;
    std::vector<ui::FileDialogSettings> SaveSettings;
    // Runs while the input box is "open", to look at the state at that moment.
    std::function<void()> OnInput;

    void showMessage(const std::string& text) override { Messages.push_back(text); }
    void showInformation(const std::string& caption, const std::string& text) override {
        Informations.push_back(caption + "|" + text);
    }
    void showError(const std::string& text) override { Errors.push_back(text); }
    std::string inputBox(const std::string& caption, const std::string& prompt,
                         const std::string& defaultText, std::size_t maxLength) override {
        Prompts.push_back(caption + "|" + prompt + "|" + defaultText);
        InputLimits.push_back(maxLength);
        if (OnInput) {
            OnInput();
        }
        std::optional<std::string> answer = pop(Inputs);
        return answer ? *answer : defaultText;
    }
    std::optional<std::string> openFileName(const ui::FileDialogSettings& settings) override {
        OpenSettings.push_back(settings);
        return pop(OpenNames);
    }
    std::optional<std::string> saveFileName(const ui::FileDialogSettings& settings) override {
        SaveSettings.push_back(settings);
        return pop(SaveNames);
    }

private:
    static std::optional<std::string> pop(std::deque<std::optional<std::string>>& queue) {
        if (queue.empty()) {
            return std::nullopt;
        }
        std::optional<std::string> front = queue.front();
        queue.pop_front();
        return front;
    }
};

// Draws from a queue of values (each taken modulo the range); 0 when it is empty.
class ScriptedRandom final : public ui::RandomSource {
public:
    std::deque<std::int32_t> Values;
    int Seeded = 0;

    void randomize() override { ++Seeded; }
    std::int32_t next(std::int32_t range) override {
        if (Values.empty()) {
            return 0;
        }
        const std::int32_t value = Values.front();
        Values.pop_front();
        return value % range;
    }
};

} // namespace kvadron::testing
