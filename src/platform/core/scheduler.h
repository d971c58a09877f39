// Runs routines and delayed operation calls for one world.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace eng {

struct RoutineEntry {
    Ref<Component> owner;
    const Component* ownerRaw = nullptr;
    Routine::Handle root;
    std::coroutine_handle<> leaf;  // innermost routine running; its promise holds the wait
    Wait* wait = nullptr;
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
    bool running = false;
    bool stopped = false;
    std::exception_ptr failure;  // what a routine of this entry threw
};

class Scheduler {
  public:
    ~Scheduler();
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(const Component& owner);
    void Stop(const RoutineHandle& handle);

    void Invoke(Component& owner, std::string operation, double due);
    void CancelInvokes(const Component& owner);
    bool IsInvoking(const Component& owner) const;

    // Resume points of the frame.
    void AfterFixedStep();
    void AfterUpdate();
    void AtEndOfFrame();
    void Clear();

    std::size_t runningCount() const;

  private:
    void Resume(RoutineEntry& entry);
    void ResumeWhere(bool (*ready)(const Wait&));
    void Sweep();

    std::vector<std::unique_ptr<RoutineEntry>> entries_;
    struct Invocation {
        Ref<Component> owner;
        const Component* ownerRaw;
        std::string operation;
        double due;
    };
    std::vector<Invocation> invocations_;
};

}  // namespace eng
