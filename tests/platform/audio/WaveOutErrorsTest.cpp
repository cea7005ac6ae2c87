// The sentences of the result codes: one for every code, fitting the error buffer, naming a
// cause when there is one, and cut safely to any buffer.
#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/audio/WaveOutErrors.h"

namespace kvadron::audio {
namespace {

// Checks the text that waveOutErrorText writes for a result code, its optional cause and the size
// of the buffer. textOf calls it with a buffer of full length and serves the tests of wording,
// while the tests of cutting pass buffers and sizes of their own. The table feeds both the
// parameterised tests and the comparison of all pairs, so a code added to it is covered by both.
constexpr std::array AllCodes{
    MMSYSERR_NOERROR,      MMSYSERR_ERROR,       MMSYSERR_BADDEVICEID, MMSYSERR_NOTENABLED,
    MMSYSERR_ALLOCATED,    MMSYSERR_INVALHANDLE, MMSYSERR_NODRIVER,    MMSYSERR_NOMEM,
    MMSYSERR_NOTSUPPORTED, MMSYSERR_BADERRNUM,   MMSYSERR_INVALFLAG,   MMSYSERR_INVALPARAM,
    WAVERR_BADFORMAT,      WAVERR_STILLPLAYING,  WAVERR_UNPREPARED,
};

std::string textOf(MMRESULT result, std::string_view cause = {}, MMRESULT* returned = nullptr) {
    std::array<char, MAXERRORLENGTH> text{};
    const MMRESULT got = waveOutErrorText(result, cause, text.data(), MAXERRORLENGTH);
    if (returned != nullptr) {
        *returned = got;
    }
    return text.data();
}

class EveryCode : public ::testing::TestWithParam<MMRESULT> {};

TEST_P(EveryCode, HasOneSentenceThatFitsTheErrorBuffer) {
    // Starts as an error, so that the check below can pass only if the function reported success.
    MMRESULT returned = MMSYSERR_ERROR;
    const std::string text = textOf(GetParam(), {}, &returned);
    EXPECT_EQ(returned, MMSYSERR_NOERROR);
    ASSERT_GE(text.size(), 10u);
    EXPECT_LE(text.size(), MAXERRORLENGTH - 1);
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(text.front()))) << text;
    EXPECT_EQ(text.back(), '.') << text;
}

TEST_P(EveryCode, NamesAGivenCauseAndStillEndsTheSentence) {
    // The cause ends with a period and a line break. Both must go, so that the closing parenthesis
    // and the sentence's own period follow the last word.
    const std::string text = textOf(GetParam(), "SDL: Audio target 'x' not available.\n");
    EXPECT_NE(text.find("(SDL: Audio target 'x' not available)."), std::string::npos) << text;
    EXPECT_LE(text.size(), MAXERRORLENGTH - 1);
}

TEST_P(EveryCode, ShortensALongCauseToKeepTheClosingPeriod) {
    const std::string text = textOf(GetParam(), std::string(400, 'c'));
    // The text fills the buffer up to the terminating zero: it is the cause that is shortened,
    // never the ending.
    EXPECT_EQ(text.size(), MAXERRORLENGTH - 1);
    EXPECT_EQ(text.substr(text.size() - 3), "c).");
}

INSTANTIATE_TEST_SUITE_P(WaveOutErrorText, EveryCode, ::testing::ValuesIn(AllCodes));

TEST(WaveOutErrorText, DistinguishesTheCodes) {
    for (std::size_t i = 0; i < AllCodes.size(); ++i) {
        // Starting at i + 1 compares each pair once, 105 pairs for the 15 codes.
        for (std::size_t j = i + 1; j < AllCodes.size(); ++j) {
            EXPECT_NE(textOf(AllCodes[i]), textOf(AllCodes[j]));
        }
    }
}

TEST(WaveOutErrorText, SaysAnUnknownNumberIsNoWaveOutCode) {
    // The last number does not fit a signed 32-bit integer, so the text comes out right only if it
    // is printed as unsigned. The cause must not appear for an unknown code.
    for (const MMRESULT unknown :
         {MMRESULT{12}, MMRESULT{31}, MMRESULT{35}, MMRESULT{4000000000u}}) {
        MMRESULT returned = MMSYSERR_NOERROR;
        const std::string text = textOf(unknown, "ignored", &returned);
        EXPECT_EQ(returned, MMSYSERR_BADERRNUM);
        EXPECT_EQ(text, "Error " + std::to_string(unknown) + " is not a wave-out error code.");
    }
}

TEST(WaveOutErrorText, CutsToTheBufferWithoutWritingPastIt) {
    const std::string whole = textOf(MMSYSERR_NODRIVER);
    struct Case {
        std::uint32_t Size;
        std::string Expected;
    };
    // A size counts the terminating zero, so size 10 leaves 9 characters and size 1 leaves none.
    // The size just large enough for the whole sentence must not cut it.
    for (const Case& cut :
         {Case{1, ""}, Case{2, whole.substr(0, 1)}, Case{10, whole.substr(0, 9)},
          Case{static_cast<std::uint32_t>(whole.size() + 1), whole}, Case{MAXERRORLENGTH, whole}}) {
        // One byte longer than the largest size tried, so that even this case has a guard byte
        // behind it.
        std::array<char, MAXERRORLENGTH + 1> text;
        text.fill('#');
        EXPECT_EQ(waveOutErrorText(MMSYSERR_NODRIVER, {}, text.data(), cut.Size), MMSYSERR_NOERROR);
        EXPECT_EQ(std::string(text.data()), cut.Expected) << "size " << cut.Size;
        for (std::size_t i = cut.Size; i < text.size(); ++i) {
            ASSERT_EQ(text[i], '#') << "size " << cut.Size << " wrote at " << i;
        }
    }
}

TEST(WaveOutErrorText, WritesNothingIntoAnEmptyBuffer) {
    char untouched = '#';
    // With size 0 not even the terminating zero is written, yet the return value still tells a
    // known code from an unknown one. The buffer may then be null, as below.
    EXPECT_EQ(waveOutErrorText(WAVERR_BADFORMAT, "cause", &untouched, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(untouched, '#');
    EXPECT_EQ(waveOutErrorText(77, {}, nullptr, 0), MMSYSERR_BADERRNUM);
}

TEST(WaveOutErrorText, NeverSplitsACharacterOfTheCause) {
    // Two-byte characters, as in a sound library's translated message.
    std::string cause;
    for (int i = 0; i < 200; ++i) {
        cause += "ж";
    }
    const std::string shortened = textOf(MMSYSERR_NODRIVER, cause);
    // The last four bytes are one whole two-byte character, the parenthesis and the period.
    EXPECT_EQ(shortened.substr(shortened.size() - 4), "ж).");

    // The byte offset at which the cause begins, which is the same for a short and a long cause.
    const std::size_t causeStart = textOf(MMSYSERR_NODRIVER, "ж").find('(') + 1;
    for (std::size_t size = causeStart + 1; size <= causeStart + 6; ++size) {
        std::array<char, MAXERRORLENGTH> text{};
        waveOutErrorText(MMSYSERR_NODRIVER, cause, text.data(), static_cast<std::uint32_t>(size));
        const std::string_view got(text.data());
        ASSERT_GE(got.size(), causeStart);
        // With size causeStart + 4 there is room for three bytes of the cause, but only one whole
        // character fits, so two are kept. An odd rest would be half a character.
        EXPECT_EQ((got.size() - causeStart) % 2, 0u) << "size " << size << ": " << got;
        // In that example causeStart + 2 bytes remain, and adding 2 just reaches the size: one
        // byte given up for the character and one for the terminating zero.
        EXPECT_GE(got.size() + 2, size) << "size " << size << ": cut more than a character";
    }
}

} // namespace
} // namespace kvadron::audio
