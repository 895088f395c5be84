// Threads and processors: the process's number, the processors it may run
// on, and where a new thread first runs.
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <thread>

#include "platform/system.h"

long PlatformProcessId() {
    return long(::getpid());
}

int PlatformProcessors() {
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
    return int(std::thread::hardware_concurrency());
}

int PlatformCurrentProcessor() {
    return ::sched_getcpu();
}

// A new thread waits on the processor of the thread that made it, and the
// system may leave it there for milliseconds, until that thread's turn
// ends, while other processors are idle.  So it is put on another of the
// process's processors before it first runs, and set free as it starts.
void PlatformPlaceThreadAway(std::thread &t, int number, int from) {
    cpu_set_t allowed;
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    if (from < 0) from = ::sched_getcpu();
    int count = CPU_COUNT(&allowed);
    if (from < 0 || count < 2) return;
    int cpus[CPU_SETSIZE], n = 0, at = 0;
    for (int c = 0; c < CPU_SETSIZE && n < count; c++)
        if (CPU_ISSET(c, &allowed)) {
            if (c == from) at = n;
            cpus[n++] = c;
        }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpus[(at + 1 + number % (n - 1)) % n], &one);
    ::pthread_setaffinity_np(t.native_handle(), sizeof one, &one);
}

void PlatformFreeThisThread() {
    // The first thread's processors are the process's.
    cpu_set_t allowed;
    if (::sched_getaffinity(::getpid(), sizeof allowed, &allowed) == 0)
        ::sched_setaffinity(0, sizeof allowed, &allowed);
}
