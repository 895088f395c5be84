// Building the tree on several threads.  Each thread searches a region,
// divides it, cutting its segs, and queues the children; a region holding
// no partition is linked into the segs of a sub-sector.  The vertices at the
// cut points get standing numbers as they are cut.  The calling thread
// follows the tree in the one-thread build's order, making the vertices of
// each region's cuts, its node or its sub-sector, as the one-thread build
// does, and then gives the segs their vertices' own numbers; it works on a
// region itself when no thread has begun it.  A region's partition and
// division depend only on its coordinates, and those are the same however
// the work is shared, so the result is the same for any number of threads.
//
// The threads are the crew's (crew.cpp), lent for the build.  A thread that
// cannot be started, or that runs out of memory, only means fewer threads:
// a thread out of memory before it cuts gives back the regions it had not
// finished and stops, and the building thread does them itself, where
// running out of memory ends the program as anywhere else.
#include <algorithm>
#include <mutex>

#include "memory/memory.h"
#include "nodes/internal.h"
#include "nodes/nodes.h"

namespace nodes {

PlanPool::PlanPool(Builder &b, int workers) : b_(b) {
    stores_.reserve(size_t(workers) + 1);
    for (int i = 0; i <= workers; i++)
        stores_.push_back(std::make_unique<PlanStore>());
    b.main.plans = stores_[0].get();
    threads_ = LendThreads(workers, [this](int i) { Work(stores_[size_t(i) + 1].get()); });
    if (threads_ > 0) b.main.team = this;
}

PlanPool::~PlanPool() {
    {
        // What is still queued is not needed any more; the plans under way
        // are finished (quickly: no more searches) before the regions go.
        std::lock_guard<std::mutex> lock(mutex_);
        cancel_ = true;
        stop_ = true;
        queue_.clear();
        queued_ = 0;
    }
    work_.notify_all();
    if (threads_ > 0) TakeBackThreads();
}

Plan *PlanPool::Start(Region *r, int32_t lines) {
    Plan *p = NewPlan(b_.main, r, lines);
    std::lock_guard<std::mutex> lock(mutex_);
    Queue(p);
    return p;
}

// The building thread says it waits before it looks at the state, and a
// thread finishing a plan sets the state before it looks whether to wake it
// (both in one order for all threads): so one of the two sees the other.
// While another thread plans p, the building thread plans the regions queued
// for any thread rather than sleep: on two processors the other thread is
// mostly planning what the building thread needs next, and the regions it
// queues meanwhile would wait for it.
void PlanPool::Wait(Plan *p, Scratch &mine) {
    if (p->state.load(std::memory_order_acquire) == 2) return;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        waiting_ = true;
        if (p->state == 2) break;
        if (p->state == 0) {
            waiting_ = false;
            auto at = std::find(queue_.begin(), queue_.end(), p);
            if (at != queue_.end()) queue_.erase(at);
            queued_.store(queue_.size(), std::memory_order_relaxed);
            p->state = 1;
            lock.unlock();
            // Here memory running out ends the program.
            Run(p, mine);
            return;
        }
        if (!queue_.empty()) {
            waiting_ = false;
            Plan *q = TakeOldest();
            lock.unlock();
            Run(q, mine);
            lock.lock();
            continue;
        }
        done_.wait(lock);
    }
    waiting_ = false;
}

// Without a lock: each thread has its own store.
Plan *PlanPool::NewPlan(Scratch &s, Region *r, int32_t lines) {
    PlanStore &store = *s.plans;
    if (!store.free) store.free = store.returned.exchange(nullptr, std::memory_order_acquire);
    Plan *p = store.free;
    if (p) {
        store.free = p->next;
        p->child[0] = p->child[1] = nullptr;
        p->state.store(0, std::memory_order_relaxed);
        p->partition = nullptr;
        p->ssector = nullptr;
        p->cuts.clear();
        p->firstcut = 0;
    } else {
        store.plans.emplace_back();
        p = &store.plans.back();
        p->owner = &store;
    }
    p->region = r;
    p->lines = lines;
    p->next = nullptr;
    return p;
}

void PlanPool::GiveBack(Plan *p) {
    std::atomic<Plan *> &head = p->owner->returned;
    Plan *old = head.load(std::memory_order_relaxed);
    do
        p->next = old;
    while (!head.compare_exchange_weak(old, p, std::memory_order_release, std::memory_order_relaxed));
}

// With the lock held: the oldest plan queued (the largest region), taken to
// be planned (state 1).
Plan *PlanPool::TakeOldest() {
    Plan *p = queue_.front();
    queue_.pop_front();
    queued_.store(queue_.size(), std::memory_order_relaxed);
    p->state = 1;
    return p;
}

// With the lock held.  A plan that finds no room in the queue waits for the
// building thread.
void PlanPool::Queue(Plan *p) {
    try {
        queue_.push_back(p);
        queued_.store(queue_.size(), std::memory_order_release);
    } catch (const std::bad_alloc &) {
        p->state = 0;
        return;
    }
    if (sleeping_ > 0) work_.notify_one();
}

// Publishes p's state: 2 with its children's plans, or 0 (given back, for
// the building thread to plan).  The descendants of a small region are
// published without waking the building thread: it cannot wait for them
// before the region itself, which is published last.
void PlanPool::Finish(Plan *p, Plan *const kids[2], int state, bool wake) {
    if (state == 2) p->child[0] = kids[0], p->child[1] = kids[1];
    if (!wake) {
        p->state.store(state, std::memory_order_release);
        return;
    }
    p->state = state;
    if (waiting_) {
        std::lock_guard<std::mutex> lock(mutex_);
        done_.notify_all();
    }
}

// Plans p (state 1), and all its descendants when the region is small.  Of
// a larger region's children the first is planned next here, while its
// arrays are at hand, and the second is left to any thread.  False when
// memory ran out here (on a planning thread): what was not planned is given
// back.
bool PlanPool::Run(Plan *p, Scratch &s) {
    for (;;) {
        if (p->region->n() < kPlanAlone) return RunAll(p, s, true);
        Plan *kids[2] = {nullptr, nullptr};
        try {
            Plan1(p, s, kids);
        } catch (const std::bad_alloc &) {
            Finish(p, nullptr, 0);
            return false;
        }
        bool ok = !s.starved;
        if (kids[1]) {
            std::lock_guard<std::mutex> lock(mutex_);
            kids[1]->state = 0;
            Queue(kids[1]);
        }
        Finish(p, kids, 2);
        if (!kids[0]) return ok;
        if (!ok) {
            Finish(kids[0], nullptr, 0);
            return false;
        }
        p = kids[0];
    }
}

// A small region and its descendants, planned in a row here; false as for
// Run.  Only the region itself may wake the building thread.
bool PlanPool::RunAll(Plan *p, Scratch &s, bool wake) {
    Plan *kids[2] = {nullptr, nullptr};
    try {
        Plan1(p, s, kids);
    } catch (const std::bad_alloc &) {
        Finish(p, nullptr, 0, wake);
        return false;
    }
    bool ok = !s.starved;
    for (Plan *k : kids)
        if (k) {
            if (ok)
                ok = RunAll(k, s, false);
            else
                Finish(k, nullptr, 0, false);
        }
    Finish(p, kids, 2, wake);
    return ok;
}

// Searches and divides p's region, cutting its segs, giving the children's
// plans (not yet published, under way).  When memory runs out (on a
// planning thread) before any seg is cut it throws std::bad_alloc and leaves
// p as it was.
void PlanPool::Plan1(Plan *p, Scratch &s, Plan *kids[2]) {
    Region *r = p->region;
    int best = (cancel_ || b_.toolarge) ? -1 : FindInRegion(s, *r, p->lines);
    Plan *made[2] = {nullptr, nullptr};
    if (best >= 0) {
        Region *child[2] = {nullptr, nullptr};
        try {
            child[0] = b_.NewRegion(s);
            child[1] = b_.NewRegion(s);
            // The children's plans are had before any seg is cut.
            made[0] = NewPlan(s, nullptr, 0);
            made[1] = NewPlan(s, nullptr, 0);
            Divide(b_, s, *r, best, child, DIVIDE_AHEAD, p);
        } catch (const std::bad_alloc &) {
            for (Region *c : child)
                if (c) b_.FreeRegion(s, c);
            throw;
        }
        p->partition = r->seg[size_t(best)];
        p->line = LineOf(r->xy[size_t(best)]);
        if (child[0]->n() == 0 || child[1]->n() == 0) {
            // Cannot happen while both sides are counted non-empty; should
            // it, the region is kept whole (no seg was cut, so one list holds
            // them all in their order).
            p->ssector = LinkRegion(child[0]->n() ? *child[0] : *child[1]);
            b_.FreeRegion(s, child[0]);
            b_.FreeRegion(s, child[1]);
            made[0] = made[1] = nullptr;
        } else {
            for (int c = 0; c < 2; c++)
                RegionBox(*child[c], &p->box[c][0], &p->box[c][1], &p->box[c][2], &p->box[c][3]);
            int32_t lines = b_.lines.Count();
            for (int c = 0; c < 2; c++) {
                made[c]->region = child[c];
                made[c]->lines = lines;
                made[c]->state = 1;
            }
        }
    } else
        p->ssector = LinkRegion(*r);
    p->region = nullptr;
    kids[0] = made[0], kids[1] = made[1];
    bool large = size_t(r->n()) > kSpareSegs;
    b_.FreeRegion(s, r);
    if (large) s.Trim(kSpareSegs);
}

void PlanPool::Together(int parts, Scratch &mine, const std::function<void(int, Scratch &)> &job) {
    Parts p;
    p.count = parts;
    p.job = &job;
    // Room to note every part a thread could not finish, had before the
    // others may start.
    p.failed.reserve(size_t(parts));
    bool shared = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!parts_.load(std::memory_order_relaxed) && parts > 1 && !stop_) {
            parts_.store(&p, std::memory_order_release);
            partsmade_++;
            shared = true;
            if (sleeping_ > 0) work_.notify_all();
        }
    }
    // Memory running out here goes the way of this thread, once the others
    // have let go of the parts.
    struct Leave {
        PlanPool &pool;
        Parts &p;
        bool shared;
        ~Leave() {
            if (!shared) return;
            {
                std::lock_guard<std::mutex> lock(pool.mutex_);
                pool.parts_.store(nullptr, std::memory_order_relaxed);
            }
            while (p.joined.load(std::memory_order_acquire) > 0)
                std::this_thread::yield();
        }
    } leave{*this, p, shared};
    Join(p, mine, false);
    if (!shared) return;
    while (p.finished.load(std::memory_order_acquire) < parts)
        std::this_thread::yield();
    for (int k : p.failed)
        job(k, mine);
}

// Takes the parts not yet taken, one after the other.  On a planning thread
// that runs out of memory the part is noted for the thread that began them.
void PlanPool::Join(Parts &p, Scratch &s, bool helper) {
    for (;;) {
        int k = p.next.fetch_add(1, std::memory_order_relaxed);
        if (k >= p.count) return;
        if (!helper) {
            (*p.job)(k, s);
        } else {
            try {
                (*p.job)(k, s);
            } catch (const std::bad_alloc &) {
                std::lock_guard<std::mutex> lock(p.lock);
                p.failed.push_back(k); // within the room reserved
            }
        }
        p.finished.fetch_add(1, std::memory_order_release);
    }
}

void PlanPool::Work(PlanStore *store) {
    Scratch mine;
    mine.plans = store;
    mine.team = this;
    const bool spin = CrewSpins();
    // The parts set last that this thread took part in (none yet): those
    // set before it came are joined too.
    unsigned joinedlast = partsmade_.load() - 1;
    auto help = [&] { return parts_.load(std::memory_order_acquire) && partsmade_.load() != joinedlast; };
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (spin && queue_.empty() && !stop_ && !help()) {
            lock.unlock();
            SpinUntil([&] { return queued_.load(std::memory_order_acquire) > 0 || stop_.load() || help(); });
            lock.lock();
        }
        sleeping_++;
        work_.wait(lock, [&] { return stop_ || !queue_.empty() || help(); });
        sleeping_--;
        if (stop_) return;
        // A region's search shared out goes first: its thread waits for it.
        if (help()) {
            Parts *p = parts_.load(std::memory_order_relaxed);
            joinedlast = partsmade_.load();
            p->joined.fetch_add(1, std::memory_order_relaxed);
            lock.unlock();
            Join(*p, mine, true);
            p->joined.fetch_sub(1, std::memory_order_release);
            lock.lock();
            continue;
        }
        // The oldest first: the largest regions, those the building
        // thread needs last.
        Plan *p = TakeOldest();
        lock.unlock();
        bool ok = Run(p, mine);
        lock.lock();
        // Out of memory: the other threads and the building thread go on.
        // The scratch arrays go with the build, the thread stays for the next.
        if (!ok) return;
    }
}

} // namespace nodes
