// The planning threads, kept from one build to the next.  Starting a thread
// costs about as much as planning a small region, and a processor that has
// slept since the program began can take the better part of a millisecond
// to wake for its first work: a level of a few thousand LineDefs is built
// before then.  So the threads are started once (talverin-bsp starts them
// before it reads the WADs) and each build lends them its work.
//
// A thread given no work sleeps on the crew's condition.  NodesStartThreads
// also wakes the threads to wait awake for a while (SpinUntil), when a build
// is about to come, if there is a processor for each.  NodesStopThreads
// lets them end (a process ends later by the time its sleeping threads take
// to wake and end); the crew itself is never destroyed.  A child process
// forked by the program has none of its parent's threads and starts a crew
// of its own.
#include <functional>
#include <system_error>

#include "nodes/internal.h"
#include "nodes/nodes.h"
#include "platform/system.h"

namespace nodes {

namespace {

class Crew {
  public:
    // Lends up to n threads to job, each called with its own number from 0;
    // starts threads as needed.  Returns how many took the job.
    int Lend(int n, std::function<void(int)> job) {
        std::unique_lock<std::mutex> lock(mutex_);
        Hire(n);
        n = std::min(n, Idle());
        // Allowed by a test: threads beyond that are refused as when the
        // system has none to give.
        if (NodesThreadsAllowed >= 0) {
            n = std::min(n, NodesThreadsAllowed);
            NodesThreadsAllowed -= n;
        }
        if (n <= 0) return 0;
        job_ = std::move(job);
        jobs_ = n;
        taken_ = 0;
        open_.store(n, std::memory_order_release);
        work_.notify_all();
        return n;
    }

    // Waits until every thread lent has returned from the job; a thread not
    // yet woken for it is not lent any more.
    void Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        jobs_ = taken_;
        open_.store(0, std::memory_order_relaxed);
        done_.wait(lock, [this] { return running_ == 0; });
        job_ = nullptr;
    }

    bool Spins() {
        std::lock_guard<std::mutex> lock(mutex_);
        return spin_;
    }

    // Has n threads ready, or as many as the system gives, and keeps them
    // awake for a while: a build is about to lend them work.
    void Start(int n) {
        std::lock_guard<std::mutex> lock(mutex_);
        // The first thread starts the others, while the caller goes on; all
        // begin away from the caller's processor.
        from_ = PlatformCurrentProcessor();
        if (count_ == 0 && n > 1) {
            later_ = n;
            Hire(1);
        } else {
            Hire(n);
        }
        if (!spin_) return;
        warm_++;
        work_.notify_all();
    }

    // Lets the threads end: no more builds are coming.
    void Stop() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (count_ == 0) return;
        quit_ += unsigned(count_);
        count_ = 0;
        work_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable work_, done_;
    std::function<void(int)> job_;
    size_t count_ = 0;         // threads started
    int jobs_ = 0;             // threads the job wants
    int taken_ = 0;            // of those, taken
    int running_ = 0;          // threads in the job
    std::atomic<int> open_{0}; // jobs_ - taken_, read without the lock
    bool spin_ = false;        // a processor for each thread, the calling one too
    int later_ = 0;            // threads the first one is to start
    int from_ = -1;            // the processor of the thread that asked for them
    unsigned warm_ = 0;        // counts the calls of Start
    unsigned quit_ = 0;        // threads told to end and not yet ended

    // With the lock held: starts threads until there are n, or the system
    // refuses one.
    void Hire(int n) {
        while (int(count_) < n) {
            try {
                std::thread t(&Crew::Run, this);
                PlatformPlaceThreadAway(t, int(count_), from_);
                t.detach();
            } catch (const std::system_error &) {
                return;
            }
            count_++;
        }
        spin_ = int(count_) < PlatformProcessors();
    }

    int Idle() const { return int(count_) - running_; }

    void Run() {
        MarkHelperThread();
        PlatformFreeThisThread();
        std::unique_lock<std::mutex> lock(mutex_);
        if (later_ > 0) {
            Hire(later_);
            later_ = 0;
        }
        unsigned warm = 0; // the last Start that woke this thread
        for (;;) {
            work_.wait(lock, [&] { return taken_ < jobs_ || warm != warm_ || quit_ > 0; });
            if (quit_ > 0) {
                quit_--;
                return;
            }
            if (taken_ >= jobs_) {
                // Woken to be ready: awake until the work comes, or a while.
                warm = warm_;
                lock.unlock();
                SpinUntil([this] { return open_.load(std::memory_order_acquire) > 0; });
                lock.lock();
                continue;
            }
            int me = taken_++;
            open_.store(jobs_ - taken_, std::memory_order_relaxed);
            running_++;
            lock.unlock();
            // job_ stays as it is until every thread in it has returned.
            job_(me);
            lock.lock();
            if (--running_ == 0) done_.notify_all();
        }
    }
};

Crew *TheCrew = nullptr;
long CrewProcess = 0;

// The crew of this process.  A forked child's copy of its parent's is left
// alone: its threads are not there, and its lock may have been held by one.
Crew &CrewOfThisProcess() {
    if (!TheCrew || CrewProcess != PlatformProcessId()) {
        TheCrew = new Crew;
        CrewProcess = PlatformProcessId();
    }
    return *TheCrew;
}

} // namespace

int LendThreads(int n, std::function<void(int)> job) {
    return CrewOfThisProcess().Lend(n, std::move(job));
}

void TakeBackThreads() {
    CrewOfThisProcess().Wait();
}

bool CrewSpins() {
    return CrewOfThisProcess().Spins();
}

} // namespace nodes

void NodesStopThreads() {
    if (nodes::TheCrew && nodes::CrewProcess == PlatformProcessId()) nodes::TheCrew->Stop();
}

void NodesStartThreads(int threads) {
    if (threads > 1) nodes::CrewOfThisProcess().Start(threads - 1);
}
