/*
 * Checks the text of the exception that RaiseError throws: messageOf catches the runtime_error and
 * returns its message for comparison. An exception of another type is not caught there and fails
 * the test.
 */
#include "player/CYmEngine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace kvadron {
namespace {

std::string messageOf(std::string_view errorText, std::string_view stepName) {
    try {
        CYmEngine::RaiseError(errorText, stepName);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    // Reached if RaiseError returns normally; this text matches no expected message.
    return "nothing raised";
}

TEST(RaiseError, StepNameInBracketsThenTheSystemTextOnItsOwnLine) {
    EXPECT_EQ(messageOf("The specified device is already in use.", "WaveOutOpen"),
              "[WaveOutOpen]\r\nThe specified device is already in use.");
    EXPECT_EQ(messageOf("", "WaveOutClose(Stop)"), "[WaveOutClose(Stop)]\r\n");
}

TEST(RaiseError, SystemTextIsCutToWhatItsBufferHolds) {
    const std::string longText(300, 'x');
    EXPECT_EQ(messageOf(longText, "WaveOutReset"), "[WaveOutReset]\r\n" + std::string(255, 'x'));
}

} // namespace
} // namespace kvadron
