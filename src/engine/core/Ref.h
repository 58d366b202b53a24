// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine {

class Trackable;
class RefBase;

// Shared between a target and the handles to it; the target clears it when it dies.
struct Tracker {
    Trackable* target = nullptr;
};

// Anything a weak handle can point at: scene objects and components.
class Trackable {
public:
    Trackable() : tracker_(std::make_shared<Tracker>(Tracker{this})) {}
    // A copy is a new target: handles to the original never see it.
    Trackable(const Trackable&) : Trackable() {}
    Trackable& operator=(const Trackable&) { return *this; }
    virtual ~Trackable() { tracker_->target = nullptr; }

    const std::shared_ptr<Tracker>& tracker() const { return tracker_; }

private:
    std::shared_ptr<Tracker> tracker_;
};

// While a template is copied, every handle copied along with it is recorded, so that
// handles between parts of the copied tree can be pointed at the new parts afterwards.
class CloneContext {
public:
    CloneContext();
    ~CloneContext();
    CloneContext(const CloneContext&) = delete;
    CloneContext& operator=(const CloneContext&) = delete;

    // Records that `copy` is the new counterpart of `original`.
    void map(const Trackable* original, Trackable* copy) { map_[original] = copy; }
    // Points every recorded handle that targets an original at its copy.
    void remapHandles();

    static CloneContext* active();

private:
    friend class RefBase;
    std::unordered_map<const Trackable*, Trackable*> map_;
    std::vector<RefBase*> handles_;
    CloneContext* previous_;
};

// The untyped part of a weak handle.
class RefBase {
public:
    RefBase() = default;
    RefBase(const RefBase& other) : tracker_(other.tracker_) { recordForClone(); }
    RefBase(RefBase&&) noexcept = default;
    RefBase& operator=(const RefBase& other) = default;
    RefBase& operator=(RefBase&&) noexcept = default;

    // True while the target lives.
    explicit operator bool() const { return raw() != nullptr; }
    Trackable* raw() const { return tracker_ && tracker_->target ? tracker_->target : nullptr; }

protected:
    explicit RefBase(const Trackable* target) {
        if (target) tracker_ = target->tracker();
    }

private:
    friend class CloneContext;
    void recordForClone() {
        // Careful: containers of handles inside a component must be copied whole during a
        // clone; growing them element by element would leave recorded addresses dangling.
        if (tracker_ && CloneContext::active()) CloneContext::active()->handles_.push_back(this);
    }
    std::shared_ptr<Tracker> tracker_;
};

// A weak handle: reads as empty once its target is destroyed.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : RefBase(target) {}
    Ref(T& target) : RefBase(&target) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : RefBase(other) {}

    // The target, or nullptr once it is gone.
    T* get() const { return static_cast<T*>(raw()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

    // A handle of a derived type, empty when the target is not one.
    template <class U>
    Ref<U> as() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
};

}  // namespace engine
