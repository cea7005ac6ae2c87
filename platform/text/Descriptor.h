#pragma once

#include <unistd.h>
#include <utility>

namespace kvadron {

// Owns an open file descriptor; -1 owns nothing.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : Fd(fd) {}
    Descriptor(Descriptor&& other) noexcept : Fd(std::exchange(other.Fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            reset();
            Fd = std::exchange(other.Fd, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }

    int get() const { return Fd; }
    bool isOpen() const { return Fd >= 0; }
    // Closes now and reports the result, since a failed close can mean lost data.
    int close() { return ::close(std::exchange(Fd, -1)); }

private:
    void reset() {
        if (Fd >= 0) {
            ::close(std::exchange(Fd, -1));
        }
    }

    int Fd = -1;
};

} // namespace kvadron
