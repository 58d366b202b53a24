// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace engine {

class Engine;
class Scene;

// An engine-wide system (physics, rendering, audio, UI) that the frame loop calls at
// fixed points. Created on first use through Engine::service<T>(), in that order.
class EngineService {
public:
    explicit EngineService(Engine& engine) : engine_(engine) {}
    virtual ~EngineService() = default;
    EngineService(const EngineService&) = delete;
    EngineService& operator=(const EngineService&) = delete;

    // After the clocks advanced, before any physics step.
    virtual void frameBegin() {}
    // After every behaviour's physics step, once per step of `dt` seconds.
    virtual void physicsStep(float /*dt*/) {}
    // After the late frame step: draw.
    virtual void render() {}
    // After removals and a scene switch.
    virtual void frameEnd() {}
    // A built scene is shown once every service is ready for it; asked at the end of each
    // frame until then, while the scene before keeps running, so the work can be spread.
    virtual bool readyToShow(Scene& /*next*/) { return true; }

    Engine& engine() const { return engine_; }

private:
    Engine& engine_;
};

}  // namespace engine
