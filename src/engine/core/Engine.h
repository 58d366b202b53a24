// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/EngineService.h"
#include "engine/core/Folders.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"

namespace engine {

struct EngineConfig {
    Folders folders;
    std::uint64_t seed = 1;
    // Name of the stored-settings file in the data folder.
    std::string settingsFile = "settings.json";
};

// Owns the scenes, the clocks, the input, the random source, the stored settings and
// the services, and runs one frame at a time in a fixed order.
class Engine {
public:
    using SceneBuilder = std::function<void(Scene&)>;

    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // One frame of `realDeltaTime` seconds (input must be set before).
    void frame(float realDeltaTime);

    // Scenes by index.
    void registerScene(int index, std::string name, SceneBuilder builder);
    // Whether a scene is registered under `index`.
    bool hasScene(int index) const { return builders_.count(index) > 0; }
    // Builds the scene at the end of this frame; it replaces the current one once every
    // service is ready for it (see EngineService::readyToShow), at the end of this frame or
    // a later one. A second load of the scene being readied is the same load. An index that
    // is not registered is a programmer error that changes nothing.
    void loadScene(int index);
    // Loads a scene at once, ready or not (start-up and tests).
    void loadSceneNow(int index);
    bool isLoading() const { return pendingScene_.has_value() || next_ != nullptr; }
    Scene* activeScene() const { return scene_.get(); }
    // The scene built and waiting to be shown, outside every lookup; nullptr when none.
    Scene* nextScene() const { return next_.get(); }
    // Objects that survive scene changes live here.
    Scene& persistentScene() { return *persistent_; }
    // Moves the root of `object` into the surviving set.
    void keepAcrossScenes(Object& object);

    // Copies a template (or any object) into the active scene, or under `parent`.
    // The root is named after the original with "(Clone)" appended.
    Object& instantiate(const Object& original, Object* parent = nullptr);
    Object& instantiate(const Object& original, const glm::vec3& position,
                        const glm::quat& rotation, Object* parent = nullptr);

    // Removal: at the end of this frame, after `delay` seconds of game time, or at once.
    // A component is removed at the end of the frame, so the running call may finish.
    void destroy(Object& object, double delay = 0.0);
    void destroyImmediate(Object& object);
    void destroy(Component& component);

    // Lookups among active objects of every loaded scene.
    Object* find(std::string_view name) const;
    Object* findWithTag(std::string_view tag) const;
    std::vector<Object*> findAllWithTag(std::string_view tag) const;
    template <class T>
    std::vector<T*> findAll() const {
        std::vector<T*> found;
        forEachLoadedRoot([&](Object& root) { root.getAllInChildren<T>(found); });
        return found;
    }
    template <class T>
    T* findFirst() const {
        auto all = findAll<T>();
        return all.empty() ? nullptr : all.front();
    }

    // The app gained or lost focus.
    void setFocus(bool focused);
    // A controller the player may have been using was disconnected.
    void controlsLost();
    // The app ends: every behaviour's quit call, then the stored settings are saved.
    void quit();

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    const Input& input() const { return input_; }
    Random& random() { return random_; }
    Settings& settings() { return settings_; }
    const Folders& folders() const { return config_.folders; }

    // The engine-wide service of type T, created on first use as T(Engine&).
    template <class T>
    T& service() {
        auto it = serviceIndex_.find(typeid(T));
        if (it != serviceIndex_.end()) return static_cast<T&>(*services_[it->second]);
        services_.push_back(std::make_unique<T>(*this));
        serviceIndex_[typeid(T)] = services_.size() - 1;
        return static_cast<T&>(*services_.back());
    }
    template <class T>
    T* findService() const {
        auto it = serviceIndex_.find(typeid(T));
        return it == serviceIndex_.end() ? nullptr : static_cast<T*>(services_[it->second].get());
    }

    // Every service that implements interface I, in creation order.
    template <class I>
    std::vector<I*> servicesOf() const {
        std::vector<I*> found;
        for (const auto& s : services_)
            if (auto* i = dynamic_cast<I*>(s.get())) found.push_back(i);
        return found;
    }

    // Number of behaviours taking frame steps, for tools.
    std::size_t behaviourCount() const;

    // While a scene is built or a template copied, wake-up calls wait for the end of the
    // batch so that the whole tree exists first.
    void beginBatch() { ++batchDepth_; }
    void endBatch();

private:
    friend class Behaviour;
    friend class Component;
    friend class Object;
    friend class Scene;

    struct RoutineEntry {
        std::uint64_t id;
        Routine::Handle handle;
        Ref<Behaviour> owner;
        double due = 0.0;
        std::uint64_t frame = 0;
        // Waiting on a child entry.
        std::uint64_t child = 0;
        bool running = false;
        bool dead = false;
    };
    struct DelayedCall {
        Ref<Behaviour> owner;
        std::string name;
        double due;
        double period;
        bool realTime;
        bool cancelled = false;
    };
    struct DelayedRemoval {
        Ref<Object> object;
        double due;
    };

    void registerBehaviour(Behaviour& behaviour);
    void unregisterBehaviour(Behaviour& behaviour);
    void queueAwake(Component& component);
    void runStarts();
    template <class Fn>
    void forEachBehaviour(Fn&& fn);
    template <class Fn>
    void forEachService(Fn&& fn);
    template <class Fn>
    void forEachLoadedRoot(Fn&& fn) const {
        if (scene_)
            for (std::size_t i = 0; i < scene_->rootCount(); ++i) fn(scene_->root(i));
        for (std::size_t i = 0; i < persistent_->rootCount(); ++i) fn(persistent_->root(i));
    }

    RoutineId startRoutine(Behaviour& owner, Routine routine);
    void stopRoutine(std::uint64_t id);
    void stopRoutines(const Behaviour* owner, const Object* object);
    void killRoutine(RoutineEntry& entry);
    RoutineEntry* findRoutine(std::uint64_t id);
    void stepRoutine(std::uint64_t id);
    bool routineDue(const RoutineEntry& entry) const;
    void runRoutines();

    void addDelayedCall(Behaviour& owner, std::string name, double delay, double period,
                        bool realTime);
    void cancelDelayedCalls(const Behaviour& owner, std::string_view name, bool all);
    bool hasDelayedCall(const Behaviour& owner, std::string_view name) const;
    void runDelayedCalls();

    void flushRemovals();
    void compactBehaviours();
    void destroyNow(Object& object);
    void switchScene();
    void buildPendingScene();
    void showNextScene();
    Object& placeCopy(std::unique_ptr<Object> copy, Object* parent);
    Object& instantiateWith(const Object& original, Object* parent,
                            const std::function<void(Object&)>& place);

    EngineConfig config_;
    Time time_;
    Input input_;
    Random random_;
    Settings settings_;
    double physicsAccumulator_ = 0.0;
    bool inPhysicsStep_ = false;

    std::map<int, std::pair<std::string, SceneBuilder>> builders_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> scene_;
    std::optional<int> pendingScene_;
    std::unique_ptr<Scene> next_;
    // Wake-ups of the next scene, run when it is shown.
    std::vector<Ref<Component>> nextAwake_;

    std::vector<Behaviour*> behaviours_;
    std::vector<Behaviour*> joining_;
    std::vector<Ref<Behaviour>> unstarted_;
    bool behavioursLocked_ = false;
    bool behaviourHoles_ = false;

    int batchDepth_ = 0;
    std::vector<Ref<Component>> pendingAwake_;

    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::uint64_t nextRoutineId_ = 1;
    std::vector<DelayedCall> delayedCalls_;
    std::vector<Ref<Object>> endOfFrameRemovals_;
    std::vector<Ref<Component>> componentRemovals_;
    std::vector<DelayedRemoval> delayedRemovals_;

    std::vector<std::unique_ptr<EngineService>> services_;
    std::map<std::type_index, std::size_t> serviceIndex_;
};

}  // namespace engine
