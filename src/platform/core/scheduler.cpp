/*
 * Runs component routines as coroutines, in slices at set points of the frame, along with delayed
 * operation calls. Start runs a routine's first part at once; later World::Step calls
 * AfterFixedStep, AfterUpdate and AtEndOfFrame, which resume the routines whose wait is over. A
 * chain of nested routines shares one RoutineEntry, whose leaf and wait follow the innermost
 * routine as the awaiters pass control down and back. Stop only sets flags; the coroutine frames
 * are destroyed by Sweep after a resume pass, or by Clear.
 */
#include "platform/core/scheduler.h"

#include <algorithm>
#include <exception>

#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/type_info.h"

namespace eng {

// --- coroutine plumbing

void Routine::promise_type::unhandled_exception() {
    // The scheduler reports it against the routine's component once the resume returns.
    if (entry != nullptr) {
        entry->failure = std::current_exception();
        return;
    }
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Routine failed: ") + e.what());
    } catch (...) {
        Debug::LogError("Routine failed with an unknown exception");
    }
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& promise = h.promise();
    // A routine that failed does not hand over to the one awaiting it: the whole chain stops.
    if (promise.continuation && !(promise.entry != nullptr && promise.entry->failure)) {
        // Back to the awaiting routine, which becomes the innermost again.
        if (promise.entry != nullptr) {
            auto parent = Handle::from_address(promise.continuation.address());
            promise.entry->leaf = parent;
            // ResumeWhere polls through this pointer, so it must leave the finished child's
            // promise and follow the parent's next wait.
            promise.entry->wait = &parent.promise().wait;
        }
        return promise.continuation;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) {
    auto& promise = child.promise();
    promise.continuation = parent;
    // Sharing the entry lets a failure at any depth reach Resume, which reports it once for the
    // chain.
    promise.entry = parent.promise().entry;
    if (promise.entry != nullptr) {
        promise.entry->leaf = child;
        promise.entry->wait = &promise.wait;
    }
    // Returning the handle starts the child at once, within the same Resume call.
    return child;
}

void detail::WaitAwaiter::await_suspend(Routine::Handle h) {
    h.promise().wait = std::move(wait);
}

detail::WaitAwaiter WaitForSeconds::operator co_await() const {
    return {Wait{Wait::Kind::Seconds, Time::time() + seconds, 0, {}}};
}
detail::WaitAwaiter WaitForSecondsRealtime::operator co_await() const {
    return {Wait{Wait::Kind::RealSeconds, Time::unscaledTime() + seconds, 0, {}}};
}
detail::WaitAwaiter NextFrame::operator co_await() const {
    // Stores the current frame: a wait begun in frame 7 is ready once frameCount exceeds 7, so
    // this frame's AfterUpdate passes it over.
    return {Wait{Wait::Kind::Frame, 0, Time::frameCount(), {}}};
}
detail::WaitAwaiter WaitForEndOfFrame::operator co_await() const {
    return {Wait{Wait::Kind::EndOfFrame, 0, 0, {}}};
}
detail::WaitAwaiter WaitForFixedUpdate::operator co_await() const {
    return {Wait{Wait::Kind::FixedStep, 0, 0, {}}};
}
detail::WaitAwaiter WaitUntil::operator co_await() const {
    return {Wait{Wait::Kind::Predicate, 0, 0, predicate}};
}
detail::WaitAwaiter AsyncOperation::operator co_await() const {
    // The local copy lets the lambda capture the state itself instead of this, so the wait does
    // not depend on the AsyncOperation object.
    auto state = state_;
    return {Wait{Wait::Kind::Predicate, 0, 0, [state] { return state->isDone; }}};
}

// --- scheduler

Scheduler::~Scheduler() {
    Clear();
}

void Scheduler::Clear() {
    for (auto& e : entries_) {
        *e->done = true;
        if (e->root) e->root.destroy();
    }
    entries_.clear();
    invocations_.clear();
}

RoutineHandle Scheduler::Start(Component& owner, Routine routine) {
    auto handle = routine.release();
    if (!handle) return {};
    auto entry = std::make_unique<RoutineEntry>();
    entry->owner = &owner;
    entry->ownerRaw = &owner;
    entry->root = handle;
    entry->leaf = handle;
    entry->wait = &handle.promise().wait;
    // Must be set before the first Resume, or a failure in the first part would only be logged,
    // without its component.
    handle.promise().entry = entry.get();
    RoutineHandle result(entry->done);
    RoutineEntry& e = *entry;
    // The entry lives on the heap, so e stays valid if the routine's body starts others and the
    // vector grows.
    entries_.push_back(std::move(entry));
    Resume(e);
    return result;
}

void Scheduler::Resume(RoutineEntry& e) {
    if (e.stopped) return;
    *e.wait = Wait{};
    // While set, ResumeWhere skips the entry and Sweep keeps its frame, so a body may stop its own
    // routine while it is still executing.
    e.running = true;
    {
        // A routine's body is a callback of its component (lifetime_rule.h), its first part included,
        // which runs inside StartCoroutine.
        const GameObject* object = e.owner ? e.owner->gameObject() : nullptr;
        World::InCallback counted(object != nullptr ? object->world() : nullptr);
        e.leaf.resume();
    }
    e.running = false;
    // The root decides the end, since a finished leaf may just have handed back to its parent. A
    // failed child leaves the root suspended, hence the second test.
    if (e.root.done() || e.failure) {
        *e.done = true;
        e.stopped = true;
    }
    if (e.failure) {
        std::exception_ptr failure = std::exchange(e.failure, nullptr);
        if (Component* owner = e.owner.get())
            RunGuarded(*owner, "routine", [&] { std::rethrow_exception(failure); });
    }
}

// Matches by raw address, which still compares when the Ref no longer yields the component.
void Scheduler::Stop(const Component& owner) {
    for (auto& e : entries_)
        if (e->ownerRaw == &owner) {
            e->stopped = true;
            *e->done = true;
        }
}

void Scheduler::Stop(const RoutineHandle& handle) {
    for (auto& e : entries_)
        if (RoutineHandle(e->done) == handle) {
            e->stopped = true;
            *e->done = true;
        }
}

void Scheduler::Invoke(Component& owner, std::string operation, double due) {
    invocations_.push_back({&owner, &owner, std::move(operation), due});
}

void Scheduler::CancelInvokes(const Component& owner) {
    std::erase_if(invocations_, [&](const Invocation& i) { return i.ownerRaw == &owner; });
}

bool Scheduler::IsInvoking(const Component& owner) const {
    return std::any_of(invocations_.begin(), invocations_.end(),
                       [&](const Invocation& i) { return i.ownerRaw == &owner; });
}

void Scheduler::ResumeWhere(bool (*ready)(const Wait&)) {
    // Entries started while resuming wait for the next resume point.
    std::size_t count = entries_.size();
    // By index, because a resumed body may append entries and reallocate the vector.
    for (std::size_t i = 0; i < count; ++i) {
        RoutineEntry& e = *entries_[i];
        if (e.stopped || e.running) continue;
        if (!e.owner) {
            e.stopped = true;
            continue;
        }
        bool isReady = false;
        // A predicate is user code and may throw; a false result from the guard ends the routine
        // instead of polling it again.
        if (Component* owner = e.owner.get();
            !RunGuarded(*owner, "routine", [&] { isReady = ready(*e.wait); }))
            e.stopped = true;
        if (isReady) Resume(e);
    }
    Sweep();
}

void Scheduler::AfterFixedStep() {
    ResumeWhere([](const Wait& w) { return w.kind == Wait::Kind::FixedStep; });
}

void Scheduler::AfterUpdate() {
    ResumeWhere([](const Wait& w) {
        switch (w.kind) {
            case Wait::Kind::Seconds:
                return Time::time() >= w.until;
            case Wait::Kind::RealSeconds:
                return Time::unscaledTime() >= w.until;
            case Wait::Kind::Frame:
                return Time::frameCount() > w.frame;
            case Wait::Kind::Predicate:
                return !w.predicate || w.predicate();
            // Fixed-step and end-of-frame waits are left to their own resume points.
            default:
                return false;
        }
    });
    // Delayed calls whose time has come, in the order they were asked for.
    std::vector<Invocation> due;
    // Due calls leave the list before any of them runs, so an operation may call Invoke or
    // CancelInvokes without disturbing this pass.
    std::erase_if(invocations_, [&](Invocation& i) {
        if (!i.owner) return true;
        if (Time::time() < i.due) return false;
        due.push_back(i);
        return true;
    });
    // Earliest due first, ties in the order of asking: A due at 3.0, B at 2.5 and C at 3.0 run as
    // B, A, C.
    std::stable_sort(due.begin(), due.end(),
                     [](const Invocation& a, const Invocation& b) { return a.due < b.due; });
    for (auto& i : due)
        if (Component* c = i.owner.get())
            RunGuarded(*c, "Invoke(\"" + i.operation + "\")",
                       [&] { c->typeInfo().call(*c, i.operation, nullptr); });
}

void Scheduler::AtEndOfFrame() {
    ResumeWhere([](const Wait& w) { return w.kind == Wait::Kind::EndOfFrame; });
}

void Scheduler::Sweep() {
    std::erase_if(entries_, [](const std::unique_ptr<RoutineEntry>& e) {
        // A stopped routine still on the call stack stays until a later sweep, since destroying a
        // coroutine that is not suspended is undefined.
        if (!e->stopped || e->running) return false;
        *e->done = true;
        if (e->root) e->root.destroy();
        return true;
    });
}

std::size_t Scheduler::runningCount() const {
    return std::size_t(std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->stopped; }));
}

}  // namespace eng
