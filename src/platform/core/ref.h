// Weak references to engine objects: a reference to a removed object reads as null.
#pragma once

#include <memory>

namespace eng {

// Base of every engine object (game objects and components). The shared flag outlives the object
// so that references held elsewhere can tell that it is gone.
class Object {
  public:
    Object() = default;
    // A copy is a new object: it gets its own lifetime flag.
    Object(const Object&) : alive_(std::make_shared<bool>(true)) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { *alive_ = false; }

    bool alive() const { return *alive_; }
    const std::shared_ptr<bool>& lifetime() const { return alive_; }

  private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object), alive_(object ? object->lifetime() : nullptr) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return ptr_ && *alive_ ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    void reset() { *this = Ref(); }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<bool> alive_;
};

// Wraps runtime state that must not travel when a component is copied from a template
// (physics handles, caches): a copy starts from the default value.
template <class T>
struct NotCopied {
    T value{};
    NotCopied() = default;
    NotCopied(const NotCopied&) : value{} {}
    NotCopied& operator=(const NotCopied&) { return *this; }
    T& operator*() { return value; }
    const T& operator*() const { return value; }
    T* operator->() { return &value; }
    const T* operator->() const { return &value; }
};

}  // namespace eng
