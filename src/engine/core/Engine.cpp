// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Engine.h"

#include <algorithm>
#include <string>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Clock comparisons tolerate the rounding of summed float frame times (0.02f is not 0.02).
constexpr double kTimeEpsilon = 1e-6;
// A repeating call catches up at most this many periods in one frame.
constexpr int kMaxRepeatsPerFrame = 1000;
}  // namespace

// config_ is declared first, so it is ready when the seed and the settings path are read from it.
// Without a data folder the settings are made without a path.
Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      random_(config_.seed),
      settings_(config_.folders.dataDir.empty() ? Settings()
                                                : Settings(config_.folders.dataDir / config_.settingsFile)),
      persistent_(std::make_unique<Scene>(*this, -1, "Surviving")) {}

Engine::~Engine() {
    // Suspended routines go first, while the objects their locals may refer to still exist.
    for (auto& r : routines_) {
        if (r->handle) r->handle.destroy();
        r->handle = {};
    }
    routines_.clear();
    if (next_) next_->destroyAll();
    if (scene_) scene_->destroyAll();
    persistent_->destroyAll();
    // Services outlive both scenes and then go newest first, so one may rely on those created
    // before it.
    scene_.reset();
    persistent_.reset();
    while (!services_.empty()) services_.pop_back();
}

void Engine::frame(float realDeltaTime) {
    // A long hitch counts as at most maximumDeltaTime, a negative frame time as 0.
    float dt = std::clamp(realDeltaTime, 0.0f, time_.maximumDeltaTime);
    time_.unscaledDeltaTime = dt;
    // While the next scene is prepared the one it replaces stands still: whatever it did
    // now (a crash, a pickup) would come after its way out had already saved.
    time_.deltaTime = next_ ? 0.0f : dt * time_.timeScale * time_.clockRate;
    time_.time += time_.deltaTime;
    // Not clamped, so real-time waits keep up with the clock through a hitch.
    time_.realtimeSinceStartup += std::max(realDeltaTime, 0.0f);
    ++time_.frameCount;
    forEachService([](EngineService& s) { s.frameBegin(); });

    // Kept aside because deltaTime holds the fixed step while physics runs.
    const float frameDelta = time_.deltaTime;
    physicsAccumulator_ += frameDelta;
    // With a fixed step of 0.02, a frame of 0.05 on an empty accumulator takes two steps and
    // carries 0.01 into the next frame.
    while (time_.timeScale > 0.0f && physicsAccumulator_ + kTimeEpsilon >= time_.fixedDeltaTime) {
        physicsAccumulator_ -= time_.fixedDeltaTime;
        time_.fixedTime = time_.time - physicsAccumulator_;
        // Run before each step, so a behaviour created in one step can start before the next.
        runStarts();
        inPhysicsStep_ = true;
        time_.deltaTime = time_.fixedDeltaTime;
        forEachBehaviour([](Behaviour& b) { b.physicsStep(); });
        forEachService([this](EngineService& s) { s.physicsStep(time_.fixedDeltaTime); });
        time_.deltaTime = frameDelta;
        inPhysicsStep_ = false;
    }
    // The tolerance above can leave the accumulator slightly below zero; that is cleared while
    // time is stopped.
    if (time_.timeScale <= 0.0f) physicsAccumulator_ = std::max(physicsAccumulator_, 0.0);

    // Needed again here: this frame may have had no physics step, or the last one may have created
    // behaviours.
    runStarts();
    forEachBehaviour([](Behaviour& b) { b.frameStep(); });
    runDelayedCalls();
    runRoutines();
    forEachBehaviour([](Behaviour& b) { b.lateFrameStep(); });
    forEachService([](EngineService& s) { s.render(); });

    // Removals leave holes in the behaviour list, so compaction follows them. Both wait until
    // here, when no loop is walking the list.
    flushRemovals();
    compactBehaviours();
    switchScene();
    forEachService([](EngineService& s) { s.frameEnd(); });
}

template <class Fn>
void Engine::forEachService(Fn&& fn) {
    // Indexed: a hook may create a service (the first body creates the physics world),
    // which joins the list and is called from the next hook on.
    const std::size_t count = services_.size();
    // The list holds pointers, so the service being called stays where it is even if the list
    // grows.
    for (std::size_t i = 0; i < count; ++i) fn(*services_[i]);
}

// ---- behaviours

void Engine::registerBehaviour(Behaviour& b) {
    b.registered_ = true;
    // Waits here until runStarts, so that behaviours_ does not grow while it is being stepped.
    joining_.push_back(&b);
    unstarted_.push_back(Ref<Behaviour>(b));
}

// Clears the slot instead of erasing it, so a running loop and the slot numbers of the others stay
// valid. The slot's content is compared too, because a behaviour still in joining_ has no slot of
// its own yet.
void Engine::unregisterBehaviour(Behaviour& b) {
    b.registered_ = false;
    if (b.slot_ < behaviours_.size() && behaviours_[b.slot_] == &b) {
        behaviours_[b.slot_] = nullptr;
        behaviourHoles_ = true;
        return;
    }
    auto it = std::find(joining_.begin(), joining_.end(), &b);
    if (it != joining_.end()) joining_.erase(it);
}

template <class Fn>
void Engine::forEachBehaviour(Fn&& fn) {
    behavioursLocked_ = true;
    const std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Read from the list at its turn: an earlier call in this pass may have removed this
        // behaviour, which leaves null here.
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->isActiveAndEnabled()) fn(*b);
    }
    ENGINE_ASSERT(behaviours_.size() == count, "behaviour list changed while it was stepped");
    behavioursLocked_ = false;
}

// Lets waiting behaviours into the stepped list, then starts those that can start. It must not run
// inside forEachBehaviour, whose loop relies on a fixed list size.
void Engine::runStarts() {
    ENGINE_ASSERT(!behavioursLocked_, "behaviours joined while the list is stepped");
    for (Behaviour* b : joining_) {
        b->slot_ = behaviours_.size();
        behaviours_.push_back(b);
    }
    joining_.clear();
    if (unstarted_.empty()) return;
    // Behaviours created by a start call start at the next start point.
    const std::size_t count = unstarted_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = unstarted_[i].get();
        // An inactive or disabled behaviour stays in unstarted_ and is tried again at the next
        // start point.
        if (!b || b->started_ || !b->isActiveAndEnabled()) continue;
        b->started_ = true;
        b->start();
    }
    unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(),
                                    [](const Ref<Behaviour>& r) { return !r || r->started_; }),
                     unstarted_.end());
}

// Closes the holes in place and renumbers the slots: [A, null, C] becomes [A, C], and C moves from
// slot 2 to slot 1. Writing never overtakes reading, so no entry is lost.
void Engine::compactBehaviours() {
    if (!behaviourHoles_) return;
    std::size_t out = 0;
    for (Behaviour* b : behaviours_) {
        if (!b) continue;
        b->slot_ = out;
        behaviours_[out++] = b;
    }
    behaviours_.resize(out);
    behaviourHoles_ = false;
}

// Counts the behaviours in joining_ too, which enter the list at the next start point.
std::size_t Engine::behaviourCount() const {
    return std::count_if(behaviours_.begin(), behaviours_.end(), [](Behaviour* b) { return b; }) +
           joining_.size();
}

// Queued as a Ref, so a component destroyed before the batch ends is skipped.
void Engine::queueAwake(Component& component) { pendingAwake_.push_back(Ref<Component>(component)); }

// Batches nest, and only the end of the outermost one runs the queue.
void Engine::endBatch() {
    ENGINE_ASSERT(batchDepth_ > 0, "endBatch without beginBatch");
    if (--batchDepth_ > 0) return;
    // Wake-up calls may queue more (objects they create); take them in order.
    for (std::size_t i = 0; i < pendingAwake_.size(); ++i) {
        Component* c = pendingAwake_[i].get();
        if (!c || c->awoken_ || !c->object().activeInHierarchy()) continue;
        c->runAwake();
        // Checked again because the wake-up call may have disabled the component or switched its
        // object off.
        if (c->enabled_ && c->object().activeInHierarchy()) c->runEnable();
    }
    pendingAwake_.clear();
}

// Reaches only behaviours that have started and are active; the others are not told later.
void Engine::setFocus(bool focused) {
    forEachBehaviour([focused](Behaviour& b) { b.onFocusChanged(focused); });
}

void Engine::controlsLost() {
    forEachBehaviour([](Behaviour& b) { b.onControlsLost(); });
}

void Engine::quit() {
    forEachBehaviour([](Behaviour& b) { b.onQuit(); });
    // Saved last, so settings changed by the quit calls are stored as well.
    settings_.saveIfChanged();
}

// ---- scenes

void Engine::registerScene(int index, std::string name, SceneBuilder builder) {
    // Registering an index again replaces its name and builder.
    builders_[index] = {std::move(name), std::move(builder)};
}

namespace {
std::string unknownScene(int index) {
    return "scene " + std::to_string(index) + " is not registered; load ignored";
}
}  // namespace

void Engine::loadScene(int index) {
    if (!ENGINE_CHECK(hasScene(index), unknownScene(index))) return;
    // Only noted here and built in switchScene; the last request in a frame wins.
    pendingScene_ = index;
}

void Engine::loadSceneNow(int index) {
    // Checked here too: a load already pending must not be switched to instead.
    if (!ENGINE_CHECK(hasScene(index), unknownScene(index))) return;
    // Replaces any pending request. If this very scene is already being readied, buildPendingScene
    // keeps it and it is shown as it is.
    pendingScene_ = index;
    buildPendingScene();
    showNextScene();
}

// Runs at the end of each frame, so a scene that is not ready stays in next_ and is asked about
// again a frame later.
void Engine::switchScene() {
    if (pendingScene_) buildPendingScene();
    if (!next_) return;
    bool ready = true;
    // The call stands before the && so that every service is asked, even after one has said no.
    forEachService([&](EngineService& s) { ready = s.readyToShow(*next_) && ready; });
    if (ready) showNextScene();
}

void Engine::buildPendingScene() {
    const int index = *pendingScene_;
    pendingScene_.reset();
    // The scene being readied is kept, so repeated loads do not start its preparation over.
    if (next_ && next_->index() == index) return;
    auto& [name, builder] = builders_.at(index);
    auto next = std::make_unique<Scene>(*this, index, name);
    // Made before the one it replaces is freed, so a service never sees a new scene at an
    // address it knew for another.
    if (next_) {
        nextAwake_.clear();
        next_->destroyAll();
    }
    // Marks where this scene's wake-ups begin. With 2 already queued and 5 added by the builder,
    // entries 2 to 6 move to nextAwake_ and the queue shrinks back to 2.
    const std::size_t outer = pendingAwake_.size();
    beginBatch();
    builder(*next);
    // Its wake-ups wait for it to be shown; a batch around the load keeps its own.
    nextAwake_.assign(pendingAwake_.begin() + static_cast<std::ptrdiff_t>(outer),
                      pendingAwake_.end());
    pendingAwake_.resize(outer);
    // Leaves the batch without endBatch: nothing in this scene may wake yet, and what was queued
    // before belongs to the surrounding batch.
    --batchDepth_;
    next_ = std::move(next);
}

// The old scene is destroyed while scene_ still points to it. The wake-ups run in endBatch, after
// scene_ has changed, so they find the new scene active; inside an outer batch they wait for its
// end.
void Engine::showNextScene() {
    beginBatch();
    pendingAwake_.insert(pendingAwake_.end(), nextAwake_.begin(), nextAwake_.end());
    nextAwake_.clear();
    if (scene_) scene_->destroyAll();
    scene_ = std::move(next_);
    endBatch();
}

// Moves the whole tree that holds the object, not the object alone. Templates and trees that
// already survive are left where they are.
void Engine::keepAcrossScenes(Object& object) {
    Object& root = object.root();
    if (root.template_ || root.scene_ == persistent_.get()) return;
    std::unique_ptr<Object> owned = root.detach();
    persistent_->adopt(std::move(owned));
}

// ---- copies and removal

Object& Engine::placeCopy(std::unique_ptr<Object> copy, Object* parent) {
    // Stays valid after the moves below, which pass on ownership but leave the object at its
    // address.
    Object& ref = *copy;
    if (parent && parent->scene_) {
        // The copy takes over the parent's template mark, so a copy placed under a template is
        // part of that template.
        ref.setSceneRecursive(parent->scene_, parent->template_);
        ref.parent_ = parent;
        parent->children_.push_back(std::move(copy));
        // Comes after the linking, so the copy's activity follows from its place under the parent.
        ref.refreshActivity(parent->activeInHierarchy_);
    } else {
        // Also used for a parent that belongs to no scene; the copy then becomes a root. Before
        // the first scene is shown, it goes to the surviving set.
        Scene& target = scene_ ? *scene_ : *persistent_;
        target.adopt(std::move(copy));
    }
    return ref;
}

Object& Engine::instantiate(const Object& original, Object* parent) {
    return instantiateWith(original, parent, nullptr);
}

Object& Engine::instantiate(const Object& original, const glm::vec3& position, const glm::quat& rotation,
                            Object* parent) {
    return instantiateWith(original, parent, [&](Object& placed) {
        placed.setPosition(position);
        placed.setRotation(rotation);
    });
}

Object& Engine::instantiateWith(const Object& original, Object* parent,
                                const std::function<void(Object&)>& place) {
    beginBatch();
    std::unique_ptr<Object> copy;
    {
        CloneContext context;
        copy = original.cloneTree(context);
        // Done once the whole tree is cloned, when every copy a handle could refer to exists.
        context.remapHandles();
    }
    // A copy of "Crate" is "Crate(Clone)", and a copy of that one is "Crate(Clone)(Clone)".
    copy->name_ = original.name_ + "(Clone)";
    Object& placed = placeCopy(std::move(copy), parent);
    // Placed before the batch ends, so wake-up calls already see the final placement.
    if (place) place(placed);
    endBatch();
    return placed;
}

// The delay runs on game time, so it stands still while time is stopped or the next scene is being
// readied. At time 10 a delay of 2.5 falls due at 12.5.
void Engine::destroy(Object& object, double delay) {
    if (delay <= 0.0)
        endOfFrameRemovals_.push_back(Ref<Object>(object));
    else
        delayedRemovals_.push_back({Ref<Object>(object), time_.time + delay});
}

void Engine::destroyImmediate(Object& object) { destroyNow(object); }

void Engine::destroy(Component& component) { componentRemovals_.push_back(Ref<Component>(component)); }

void Engine::destroyNow(Object& object) {
    // Stops a second removal that the object's own disable or destroy calls may ask for.
    if (object.destroying_) return;
    // Those calls may also free the object, for instance by removing its parent at once; the guard
    // is then empty and nothing more may touch it.
    Ref<Object> guard(object);
    object.destroying_ = true;
    object.refreshActivity(false);
    if (!guard) return;
    object.callDestroy();
    if (!guard) return;
    // Taken from its owner before it is freed, so no list still holds it while it goes.
    std::unique_ptr<Object> owned = object.detach();
    owned.reset();
}

// Delayed removals that are due join the end-of-frame list, then components go, then objects. A
// component queued by an object's destroy call waits for the next flush.
void Engine::flushRemovals() {
    for (auto& removal : delayedRemovals_) {
        if (removal.object && time_.time + kTimeEpsilon >= removal.due) {
            endOfFrameRemovals_.push_back(removal.object);
            removal.object = nullptr;
        }
    }
    // Drops both the removals just passed on and those whose object has gone in the meantime.
    std::erase_if(delayedRemovals_, [](const DelayedRemoval& r) { return !r.object; });
    for (std::size_t i = 0; i < componentRemovals_.size(); ++i)
        if (Component* c = componentRemovals_[i].get()) c->object().removeComponent(*c);
    componentRemovals_.clear();
    // Destroy calls may queue more removals; those go in the same flush.
    for (std::size_t i = 0; i < endOfFrameRemovals_.size(); ++i)
        if (Object* o = endOfFrameRemovals_[i].get()) destroyNow(*o);
    endOfFrameRemovals_.clear();
}

// ---- lookups

namespace {
// Depth first, with an object before its children. An inactive object ends the search of its whole
// branch.
template <class Pred>
Object* findInTree(Object& o, Pred& pred) {
    if (!o.activeInHierarchy()) return nullptr;
    if (pred(o)) return &o;
    for (std::size_t i = 0; i < o.childCount(); ++i)
        if (Object* f = findInTree(o.child(i), pred)) return f;
    return nullptr;
}
}  // namespace

Object* Engine::find(std::string_view name) const {
    Object* found = nullptr;
    auto pred = [&](Object& o) { return o.name() == name; };
    // Visits the active scene before the surviving set, so a match in the active scene wins.
    forEachLoadedRoot([&](Object& root) {
        if (!found) found = findInTree(root, pred);
    });
    return found;
}

Object* Engine::findWithTag(std::string_view tag) const {
    Object* found = nullptr;
    auto pred = [&](Object& o) { return o.tag() == tag; };
    forEachLoadedRoot([&](Object& root) {
        if (!found) found = findInTree(root, pred);
    });
    return found;
}

std::vector<Object*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<Object*> found;
    forEachLoadedRoot([&](Object& root) {
        root.forEachInTree([&](Object& o) {
            // Activity is tested for each object here, as this walk does not stop at inactive
            // branches.
            if (o.activeInHierarchy() && o.tag() == tag) found.push_back(&o);
        });
    });
    return found;
}

// ---- timed sequences

RoutineId Engine::startRoutine(Behaviour& owner, Routine routine) {
    if (!owner.object().activeInHierarchy()) {
        Log::warning(owner.typeName(), " on '", owner.object().name(),
                     "': a timed sequence cannot start on an inactive object");
        return {};
    }
    // From here on the engine owns the coroutine and must destroy its handle.
    Routine::Handle handle = routine.release();
    if (!handle) return {};
    auto entry = std::make_unique<RoutineEntry>();
    // Ids start at 1, so 0 can stand for no child and no parent.
    entry->id = nextRoutineId_++;
    entry->handle = handle;
    entry->owner = Ref<Behaviour>(owner);
    std::uint64_t id = entry->id;
    routines_.push_back(std::move(entry));
    // Runs the routine up to its first wait before returning, so it may already have finished when
    // the caller gets the id.
    stepRoutine(id);
    return RoutineId{id};
}

Engine::RoutineEntry* Engine::findRoutine(std::uint64_t id) {
    for (auto& r : routines_)
        if (r->id == id) return r.get();
    return nullptr;
}

void Engine::killRoutine(RoutineEntry& entry) {
    if (entry.dead) return;
    entry.dead = true;
    // A child goes with its parent, since nothing would be left waiting for its result.
    if (entry.child)
        if (RoutineEntry* child = findRoutine(entry.child)) killRoutine(*child);
    // A running routine is destroyed once it suspends.
    if (!entry.running && entry.handle) {
        entry.handle.destroy();
        entry.handle = {};
    }
}

void Engine::stopRoutine(std::uint64_t id) {
    if (RoutineEntry* e = findRoutine(id)) killRoutine(*e);
}

void Engine::stopRoutines(const Behaviour* owner, const Object* object) {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.dead) continue;
        Behaviour* b = e.owner.get();
        // Also ends routines whose owner is gone, whatever was asked for. A null argument matches
        // nothing.
        if (!b || (owner && b == owner) || (object && &b->object() == object)) killRoutine(e);
    }
}

void Engine::stepRoutine(std::uint64_t id) {
    RoutineEntry* entry = findRoutine(id);
    if (!entry || entry->dead) return;
    Routine::Handle h = entry->handle;
    // Tells killRoutine to leave the handle alone while its code is on the stack.
    entry->running = true;
    h.resume();
    // The list may have grown while the routine ran; look the entry up again.
    entry = findRoutine(id);
    entry->running = false;
    // The routine was stopped during its own run, so its handle is destroyed now that it has
    // suspended.
    if (entry->dead) {
        if (entry->handle) entry->handle.destroy();
        entry->handle = {};
        return;
    }
    auto& promise = h.promise();
    if (promise.done) {
        h.destroy();
        entry->handle = {};
        entry->dead = true;
        // Resume the routine that waited on this one, in the same pass.
        std::uint64_t parent = 0;
        for (auto& r : routines_)
            if (!r->dead && r->child == id) parent = r->id;
        if (parent) {
            // Must be cleared before the parent is stepped, as runRoutines passes over an entry
            // with a child.
            findRoutine(parent)->child = 0;
            stepRoutine(parent);
        }
        return;
    }
    RoutineWait& w = promise.wait;
    switch (w.kind) {
        case RoutineWait::Kind::GameSeconds:
            entry->due = time_.time + w.seconds;
            break;
        case RoutineWait::Kind::RealSeconds:
            entry->due = time_.realtimeSinceStartup + w.seconds;
            break;
        case RoutineWait::Kind::NextFrame:
        case RoutineWait::Kind::Until:
        case RoutineWait::Kind::None:
            entry->frame = time_.frameCount;
            break;
        case RoutineWait::Kind::Child: {
            auto child = std::make_unique<RoutineEntry>();
            child->id = nextRoutineId_++;
            child->handle = Routine::Handle::from_address(w.child.address());
            // With the same owner, the child also ends when that owner goes or its object turns
            // inactive.
            child->owner = entry->owner;
            std::uint64_t childId = child->id;
            // Set before the child runs: it may finish in its first step, and its parent is found
            // through this number.
            entry->child = childId;
            w.child = {};
            routines_.push_back(std::move(child));
            stepRoutine(childId);
            break;
        }
    }
}

bool Engine::routineDue(const RoutineEntry& entry) const {
    // Reads the wait from the coroutine itself, so the caller must have checked that the handle is
    // still there.
    const RoutineWait& w = entry.handle.promise().wait;
    switch (w.kind) {
        case RoutineWait::Kind::GameSeconds:
            return time_.time + kTimeEpsilon >= entry.due;
        case RoutineWait::Kind::RealSeconds:
            return time_.realtimeSinceStartup + kTimeEpsilon >= entry.due;
        case RoutineWait::Kind::Until:
            // Without a condition this is never due, and the routine waits until it is stopped.
            return w.condition && w.condition();
        default:
            // A wait begun in frame 7 is due from frame 8 on.
            return time_.frameCount > entry.frame;
    }
}

void Engine::runRoutines() {
    // Routines started during this pass have already run their first step and are looked at again
    // next frame.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.dead) continue;
        Behaviour* owner = e.owner.get();
        // An inactive object ends its routines for good; they do not resume when it is active
        // again. Disabling only the behaviour does not end them.
        if (!owner || !owner->object().activeInHierarchy()) {
            killRoutine(e);
            continue;
        }
        if (e.child || !e.handle || !routineDue(e)) continue;
        stepRoutine(e.id);
    }
    // Erased only after the loop, so the indexes above stay valid while routines are stopped.
    std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& r) { return r->dead && !r->running; });
}

// ---- delayed calls

void Engine::addDelayedCall(Behaviour& owner, std::string name, double delay, double period, bool realTime) {
    // The due time is on the chosen clock, and runDelayedCalls must compare it with the same one.
    // A negative delay counts as 0.
    double now = realTime ? time_.realtimeSinceStartup : time_.time;
    delayedCalls_.push_back({Ref<Behaviour>(owner), std::move(name), now + std::max(delay, 0.0), period, realTime});
}

void Engine::cancelDelayedCalls(const Behaviour& owner, std::string_view name, bool all) {
    // Only marked, because this may be called from within a delayed call; runDelayedCalls erases
    // the marked entries after its loop.
    for (auto& c : delayedCalls_)
        if (c.owner.get() == &owner && (all || c.name == name)) c.cancelled = true;
}

bool Engine::hasDelayedCall(const Behaviour& owner, std::string_view name) const {
    for (const auto& c : delayedCalls_)
        if (!c.cancelled && c.owner.get() == &owner && c.name == name) return true;
    return false;
}

void Engine::runDelayedCalls() {
    const std::size_t count = delayedCalls_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A repeating call catches up on missed periods: due at 5.0 with a period of 0.1, at time
        // 5.25 it runs for 5.0, 5.1 and 5.2, and is next due at 5.3.
        for (int repeat = 0; repeat < kMaxRepeatsPerFrame; ++repeat) {
            // Calls may add calls (and so move the list): index, never hold a reference.
            DelayedCall& c = delayedCalls_[i];
            if (c.cancelled || !c.owner) {
                c.cancelled = true;
                break;
            }
            double now = c.realTime ? time_.realtimeSinceStartup : time_.time;
            if (now + kTimeEpsilon < c.due) break;
            // Settled before the call, so a single call no longer counts as pending while it runs
            // and may schedule itself again.
            if (c.period > 0.0)
                c.due += c.period;
            else
                c.cancelled = true;
            // Copied because the call may grow the list, which would leave c dangling.
            Ref<Behaviour> owner = c.owner;
            std::string name = c.name;
            owner->call(name);
            if (delayedCalls_[i].period <= 0.0) break;
        }
    }
    std::erase_if(delayedCalls_, [](const DelayedCall& c) { return c.cancelled || !c.owner; });
}

}  // namespace engine
