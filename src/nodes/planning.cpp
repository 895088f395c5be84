// Planning the tree ahead of its building, on other threads.  Each thread
// searches a region, divides it without touching a seg and queues the
// children.  The calling thread then builds the tree in its order, cutting
// the segs and making the vertices, sub-sectors and nodes as the one-thread
// build does; it plans a region itself when no thread has begun it.  A plan
// depends only on the region's coordinates, and those are the same however
// the work is shared, so the result is the same for any number of threads.
//
// A thread that cannot be started, or that runs out of memory, only means
// fewer threads: a thread out of memory gives back the plans it had not
// finished and stops, and the building thread plans them itself, where
// running out of memory ends the program as anywhere else.
#include <algorithm>
#include <mutex>
#include <system_error>

#include "memory/memory.h"
#include "nodes/internal.h"
#include "nodes/nodes.h"

namespace nodes {

// Starts one planning thread, or throws std::system_error as the system
// does when it has no thread to give (also when a test says so).
static std::thread StartThread(PlanPool *pool, void (PlanPool::*work)()) {
    if (NodesThreadsAllowed == 0)
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                "no thread to start");
    if (NodesThreadsAllowed > 0) NodesThreadsAllowed--;
    return std::thread(work, pool);
}

PlanPool::PlanPool(Builder &b, int workers) : b_(b) {
    threads_.reserve(size_t(workers));
    for (int i = 0; i < workers; i++) {
        try {
            threads_.push_back(StartThread(this, &PlanPool::Work));
        } catch (const std::system_error &) {
            break;
        }
    }
}

PlanPool::~PlanPool() {
    {
        // What is still queued is not needed any more; the plans under way
        // are finished (quickly: no more searches) before the regions go.
        std::lock_guard<std::mutex> lock(mutex_);
        cancel_ = true;
        stop_ = true;
        queue_.clear();
    }
    work_.notify_all();
    for (std::thread &t : threads_)
        t.join();
}

Plan *PlanPool::Start(Region *r, int32_t lines) {
    std::lock_guard<std::mutex> lock(mutex_);
    Plan *p = NewPlan(r, lines);
    Queue(p);
    return p;
}

void PlanPool::Wait(Plan *p, Scratch &mine) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (p->state != 2) {
        if (p->state == 0) {
            auto at = std::find(queue_.begin(), queue_.end(), p);
            if (at != queue_.end()) queue_.erase(at);
            p->state = 1;
            lock.unlock();
            // Here memory running out ends the program.
            Run(p, mine);
            return;
        }
        waiting_ = true;
        done_.wait(lock);
        waiting_ = false;
    }
}

Plan *PlanPool::NewPlan(Region *r, int32_t lines) {
    plans_.push_back(Plan{r, lines});
    return &plans_.back();
}

// With the lock held.  A plan that finds no room in the queue waits for the
// building thread.
void PlanPool::Queue(Plan *p) {
    try {
        queue_.push_back(p);
    } catch (const std::bad_alloc &) {
        p->state = 0;
        return;
    }
    if (sleeping_ > 0) work_.notify_one();
}

// Publishes p's state: 2 with its children's plans, or 0 (given back, for
// the building thread to plan).
void PlanPool::Finish(Plan *p, Plan *const kids[2], int state) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (state == 2) p->child[0] = kids[0], p->child[1] = kids[1];
    p->state = state;
    if (waiting_) done_.notify_all();
}

// Plans p (state 1), and all its descendants when the region is small.
// False when memory ran out here (on a planning thread): what was not
// planned is given back.
bool PlanPool::Run(Plan *p, Scratch &s) {
    bool alone = p->region->n() < kPlanAlone;
    Plan *kids[2] = {nullptr, nullptr};
    try {
        Plan1(p, s, kids);
    } catch (const std::bad_alloc &) {
        Finish(p, nullptr, 0);
        return false;
    }
    bool ok = true;
    if (alone) {
        for (Plan *k : kids)
            if (k) {
                if (ok)
                    ok = RunAll(k, s);
                else
                    Finish(k, nullptr, 0);
            }
    } else {
        std::lock_guard<std::mutex> lock(mutex_);
        for (Plan *k : kids)
            if (k) {
                k->state = 0;
                Queue(k);
            }
    }
    Finish(p, kids, 2);
    return ok;
}

// A small region's descendants, planned in a row here; false as for Run.
bool PlanPool::RunAll(Plan *p, Scratch &s) {
    Plan *kids[2] = {nullptr, nullptr};
    try {
        Plan1(p, s, kids);
    } catch (const std::bad_alloc &) {
        Finish(p, nullptr, 0);
        return false;
    }
    bool ok = true;
    for (Plan *k : kids)
        if (k) {
            if (ok)
                ok = RunAll(k, s);
            else
                Finish(k, nullptr, 0);
        }
    Finish(p, kids, 2);
    return ok;
}

// Searches and divides p's region, giving the children's plans (not yet
// published, under way).  When memory runs out (on a planning thread) it
// throws std::bad_alloc and leaves p as it was.
void PlanPool::Plan1(Plan *p, Scratch &s, Plan *kids[2]) {
    Region *r = p->region;
    int best = cancel_ ? -1 : FindInRegion(s, *r, p->lines);
    Plan *made[2] = {nullptr, nullptr};
    if (best >= 0) {
        Region *child[2] = {nullptr, nullptr};
        try {
            child[0] = b_.NewRegion(s);
            child[1] = b_.NewRegion(s);
            Divide(b_, s, *r, best, child, DIVIDE_PLAN);
            if (child[0]->n() == 0 || child[1]->n() == 0) {
                b_.FreeRegion(s, child[0]);
                b_.FreeRegion(s, child[1]);
            } else {
                int32_t lines = b_.lines.Count();
                std::lock_guard<std::mutex> lock(mutex_);
                made[0] = NewPlan(child[0], lines);
                made[1] = NewPlan(child[1], lines);
                made[0]->state = made[1]->state = 1;
            }
        } catch (const std::bad_alloc &) {
            for (Region *c : child)
                if (c) b_.FreeRegion(s, c);
            throw;
        }
    }
    p->region = nullptr;
    p->best = best;
    kids[0] = made[0], kids[1] = made[1];
    b_.FreeRegion(s, r);
}

void PlanPool::Work() {
    MarkHelperThread();
    Scratch mine;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        sleeping_++;
        work_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        sleeping_--;
        if (stop_) return;
        // The oldest first: the largest regions, those the building
        // thread needs last.
        Plan *p = queue_.front();
        queue_.pop_front();
        p->state = 1;
        lock.unlock();
        bool ok = Run(p, mine);
        lock.lock();
        // Out of memory: the other threads and the building thread go on.
        if (!ok) return;
    }
}

} // namespace nodes
