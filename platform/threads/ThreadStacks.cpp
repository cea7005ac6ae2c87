#include "platform/threads/ThreadStacks.h"

#include <pthread.h>

namespace kvadron::threads {

bool setThreadStackSize(std::size_t bytes) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        return false;
    }
    const bool set = pthread_attr_setstacksize(&attributes, bytes) == 0 &&
                     pthread_setattr_default_np(&attributes) == 0;
    pthread_attr_destroy(&attributes);
    return set;
}

} // namespace kvadron::threads
