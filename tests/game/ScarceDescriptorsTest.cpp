// The records window under a limit of open descriptors that leaves the game none, or one, to
// spare: a box, or the window, and the game plays on. A program of its own, so that no earlier
// test has left the toolkit's worker threads running, which would hide a new one's need.
#include "tests/game/MainWindowFixture.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>

namespace kvadron::testing {
namespace {

// While it lives, no more than `spare` descriptors can be opened.
class DescriptorLimit {
public:
    explicit DescriptorLimit(int spare) {
        ::getrlimit(RLIMIT_NOFILE, &Saved);
        rlimit lowered = Saved;
        lowered.rlim_cur = freeNumber(spare);
        Set = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &Saved); }
    bool set() const { return Set; }

private:
    // The number of the free descriptor that has `before` free ones below it: a new descriptor
    // always takes the lowest free number, and must be below the limit.
    static rlim_t freeNumber(int before) {
        for (int fd = 0;; ++fd) {
            if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF && before-- == 0) {
                return static_cast<rlim_t>(fd);
            }
        }
    }

    rlimit Saved{};
    bool Set = false;
};

TEST_F(MainWindowTest, WithNoDescriptorToSpareTheRecordsButtonGivesABox) {
    create();
    start(1, 1);
    {
        const DescriptorLimit limit(0);
        ASSERT_TRUE(limit.set());
        Form1->SpeedButton3.click();
    }
    EXPECT_EQ(Dialogs.Errors, std::vector<std::string>{"Не удалось открыть файл «" +
                                                       (Folder.path() / "res.res").string() +
                                                       "»: открыто слишком много файлов"});
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_TRUE(Form1->Timer1.enabled());
}

TEST_F(MainWindowTest, WithOneDescriptorToSpareTheRecordsWindowOpensAndTheGamePlaysOn) {
    create();
    start(1, 1);
    bool shown = false;
    {
        const DescriptorLimit limit(1);
        ASSERT_TRUE(limit.set());
        whenLoopRuns([&] {
            // Shown and painted: the see-through table is blended with the window's colour.
            QApplication::processEvents();
            shown = !Form2->grab().toImage().isNull() && Form2->modal();
            Form2->SpeedButton1.click();
        });
        Form1->SpeedButton3.click();
    }
    EXPECT_TRUE(shown);
    EXPECT_TRUE(Dialogs.Errors.empty());
    const std::int32_t before = game().PieceY;
    Form1->Timer1Timer();
    EXPECT_EQ(game().PieceY, before + 1);
}

} // namespace
} // namespace kvadron::testing
