// Planning the tree ahead of its building, on other threads.  Each thread
// searches a region, divides it without touching a seg and queues the
// children.  The calling thread then builds the tree in its order, cutting
// the segs and making the vertices, sub-sectors and nodes as the one-thread
// build does; it plans a region itself when no thread has begun it.  A plan
// depends only on the region's coordinates, and those are the same however
// the work is shared, so the result is the same for any number of threads.
#include <algorithm>
#include <mutex>

#include "nodes/internal.h"

namespace nodes {

PlanPool::PlanPool(Builder &b, int workers) : b_(b) {
    for (int i = 0; i < workers; i++)
        threads_.emplace_back([this] { Work(); });
}

PlanPool::~PlanPool() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Every plan begun is finished before the regions go.
        draining_ = true;
        idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
        stop_ = true;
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
    if (p->state == 0) {
        auto at = std::find(queue_.begin(), queue_.end(), p);
        if (at != queue_.end()) queue_.erase(at);
        p->state = 1;
        running_++;
        lock.unlock();
        Run(p, mine);
        return;
    }
    waiting_ = true;
    done_.wait(lock, [p] { return p->state == 2; });
    waiting_ = false;
}

Plan *PlanPool::NewPlan(Region *r, int32_t lines) {
    plans_.push_back(Plan{r, lines});
    return &plans_.back();
}

void PlanPool::Queue(Plan *p) {
    queue_.push_back(p);
    if (sleeping_ > 0) work_.notify_one();
}

// Plans p (state 1, counted as running), and all its descendants when
// the region is small.
void PlanPool::Run(Plan *p, Scratch &s) {
    bool alone = p->region->n() < kPlanAlone;
    Plan *kids[2] = {nullptr, nullptr};
    Plan1(p, s, kids);
    if (alone) {
        for (Plan *k : kids)
            if (k) RunAll(k, s);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    for (int c = 0; c < 2; c++) {
        if (!kids[c]) continue;
        kids[c]->state = alone ? 2 : 0;
        if (!alone) Queue(kids[c]);
    }
    p->child[0] = kids[0], p->child[1] = kids[1];
    p->state = 2;
    running_--;
    if (waiting_) done_.notify_all();
    if (draining_ && queue_.empty() && running_ == 0) idle_.notify_all();
}

// A small region's descendants, planned in a row here.
void PlanPool::RunAll(Plan *p, Scratch &s) {
    Plan *kids[2] = {nullptr, nullptr};
    Plan1(p, s, kids);
    for (Plan *k : kids)
        if (k) RunAll(k, s);
    std::lock_guard<std::mutex> lock(mutex_);
    for (Plan *k : kids)
        if (k) k->state = 2;
    p->child[0] = kids[0], p->child[1] = kids[1];
}

// Searches and divides p's region, giving the children's plans (not yet
// published).
void PlanPool::Plan1(Plan *p, Scratch &s, Plan *kids[2]) {
    Region *r = p->region;
    p->region = nullptr;
    int best = cancel_ ? -1 : FindInRegion(s, *r, p->lines);
    p->best = best;
    if (best >= 0) {
        Region *child[2] = {b_.NewRegion(s), b_.NewRegion(s)};
        Divide(b_, s, *r, best, child, DIVIDE_PLAN);
        if (child[0]->n() == 0 || child[1]->n() == 0) {
            b_.FreeRegion(s, child[0]);
            b_.FreeRegion(s, child[1]);
        } else {
            int32_t lines = b_.lines.Count();
            std::lock_guard<std::mutex> lock(mutex_);
            kids[0] = NewPlan(child[0], lines);
            kids[1] = NewPlan(child[1], lines);
            kids[0]->state = kids[1]->state = 1;
        }
    }
    b_.FreeRegion(s, r);
}

void PlanPool::Work() {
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
        running_++;
        lock.unlock();
        Run(p, mine);
        lock.lock();
    }
}

} // namespace nodes
