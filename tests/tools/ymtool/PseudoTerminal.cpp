/*
 * Opens a raw-mode terminal pair and collects what a child writes to it. The test must close its
 * own copy of the child's end once the child has started; while that copy is open, the child's
 * exit causes no hang-up and a read waits out its timeout.
 */
#include "tests/tools/ymtool/PseudoTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

namespace kvadron::testing {

PseudoTerminal::PseudoTerminal() {
    int testSide = -1;
    int childSide = -1;
    termios raw{};
    cfmakeraw(&raw);
    if (::openpty(&testSide, &childSide, nullptr, &raw, nullptr) != 0) {
        throw std::system_error(errno, std::generic_category(), "openpty");
    }
    Test = UniqueFd(testSide);
    Child = UniqueFd(childSide);
    ::fcntl(Test.get(), F_SETFD, FD_CLOEXEC);
    ::fcntl(Child.get(), F_SETFD, FD_CLOEXEC);
}

std::string PseudoTerminal::readAvailable(int waitMs) {
    std::string text;
    pollfd ready{Test.get(), POLLIN, 0};
    int timeout = waitMs;
    std::array<char, 4096> buffer{};
    // Only the first poll waits; after a read the timeout is 0, so the loop drains what is already
    // there. A hang-up without data lacks POLLIN and ends it too.
    while (::poll(&ready, 1, timeout) > 0 && (ready.revents & POLLIN) != 0) {
        const ssize_t count = ::read(Test.get(), buffer.data(), buffer.size());
        if (count <= 0) {
            break; // EIO: the child's side is closed and everything has been read
        }
        text.append(buffer.data(), static_cast<std::size_t>(count));
        timeout = 0;
    }
    return text;
}

} // namespace kvadron::testing
