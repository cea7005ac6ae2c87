// A mutex whose rules the compiler checks: fields say which mutex guards them (GUARDED_BY),
// functions which they need held (REQUIRES) or take themselves (EXCLUDES), and Clang's
// -Wthread-safety fails the build where code breaks them. Other compilers see plain
// std::mutex and std::condition_variable.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#if defined(__clang__)
#define KVADRON_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define KVADRON_THREAD_ANNOTATION(x)
#endif

#define CAPABILITY(x) KVADRON_THREAD_ANNOTATION(capability(x))
#define SCOPED_CAPABILITY KVADRON_THREAD_ANNOTATION(scoped_lockable)
#define GUARDED_BY(x) KVADRON_THREAD_ANNOTATION(guarded_by(x))
#define PT_GUARDED_BY(x) KVADRON_THREAD_ANNOTATION(pt_guarded_by(x))
#define REQUIRES(...) KVADRON_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define EXCLUDES(...) KVADRON_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define ACQUIRE(...) KVADRON_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) KVADRON_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define TRY_ACQUIRE(...) KVADRON_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
#define ASSERT_CAPABILITY(x) KVADRON_THREAD_ANNOTATION(assert_capability(x))
#define NO_THREAD_SAFETY_ANALYSIS KVADRON_THREAD_ANNOTATION(no_thread_safety_analysis)

namespace kvadron::threads {

class CAPABILITY("mutex") Mutex {
public:
    void lock() ACQUIRE() { Native.lock(); }
    void unlock() RELEASE() { Native.unlock(); }
    // Tells the analysis that the caller holds it, where the analysis cannot see so;
    // std::mutex cannot check it.
    void assertHeld() const ASSERT_CAPABILITY(this) {}

private:
    friend class CondVar;
    std::mutex Native;
};

// Holds a mutex for its scope, and may let it go and take it again meanwhile, as
// std::unique_lock does.
class SCOPED_CAPABILITY MutexLock {
public:
    explicit MutexLock(Mutex& mutex) ACQUIRE(mutex) : Locked(mutex) { Locked.lock(); }
    ~MutexLock() RELEASE() {
        if (Owns) {
            Locked.unlock();
        }
    }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

    void unlock() RELEASE() {
        Locked.unlock();
        Owns = false;
    }
    void lock() ACQUIRE() {
        Locked.lock();
        Owns = true;
    }

private:
    Mutex& Locked;
    bool Owns = true;
};

// A condition variable over a Mutex that the caller holds. The waits take no predicate: a
// predicate would run as a function of its own, where the analysis cannot see the mutex held,
// so callers loop on their condition themselves.
class CondVar {
public:
    void wait(Mutex& mutex) REQUIRES(mutex) {
        std::unique_lock lock(mutex.Native, std::adopt_lock);
        Changed.wait(lock);
        lock.release();
    }
    // False when `due` came first.
    bool waitUntil(Mutex& mutex, std::chrono::steady_clock::time_point due) REQUIRES(mutex) {
        std::unique_lock lock(mutex.Native, std::adopt_lock);
        const bool woken = Changed.wait_until(lock, due) == std::cv_status::no_timeout;
        lock.release();
        return woken;
    }
    void notifyOne() { Changed.notify_one(); }
    void notifyAll() { Changed.notify_all(); }

private:
    std::condition_variable Changed;
};

} // namespace kvadron::threads
