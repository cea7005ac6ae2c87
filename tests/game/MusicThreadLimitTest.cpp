// The music thread when the system cannot start one more thread (address space used up, as under
// `ulimit -v`): the request is answered as a failure of the music, and the next one tries
// again. Its own program, whose first thread this is: a thread that has ended leaves its stack
// to the next one, which then needs no address space.
#include "tests/game/MusicThreadFixture.h"
#include "tests/support/AddressSpaceLimit.h"

namespace kvadron::testing {
namespace {

TEST_F(AsyncMusicPlayerTest, AThreadThatCannotStartIsAnsweredAsAFailureAndTriedAgain) {
    if (Sanitized) {
        GTEST_SKIP() << "a sanitizer's own address space would not fit under the limit";
    }
    bool limited = false;
    {
        const AddressSpaceLimit limit;
        limited = limit.Set;
        Player->Play();
    }
    ASSERT_TRUE(limited);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(Told.calls().empty());
    ASSERT_EQ(Answers.size(), 1u);
    EXPECT_FALSE(Answers[0].Playing);
    EXPECT_EQ(Answers[0].Failure.rfind("Не хватает памяти для музыки: её поток не запустился (", 0),
              0u)
        << Answers[0].Failure;

    Player->Play();
    ASSERT_TRUE(settle());
    EXPECT_EQ(Told.calls(), Strings{"Play"});
    EXPECT_TRUE(Answers.back().Playing);
}

} // namespace
} // namespace kvadron::testing
