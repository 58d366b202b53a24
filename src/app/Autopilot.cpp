// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"

namespace game {

namespace {

// The road's drivable half-width and the steering's reach.
constexpr float kRoadHalf = 4.5f;
constexpr float kCandidateStep = 0.25f;
// Seconds of game time the planner looks ahead.
constexpr float kHorizon = 1.6f;
// The car closes half its distance to the finger every 0.02 s physics step: a rate of
// ln 2 / 0.02 per second. The finger acts from the next frame on, within a step of it.
constexpr float kSteerRate = 34.66f;
constexpr float kSteerLag = 0.02f;
// Per 0.02 s physics step: the car closes half its distance to the finger, the camera a
// fifth of its distance to the car.
constexpr float kStepClose = 0.5f;
constexpr float kCameraFollow = 0.2f;
// Seconds added to both ends of the time a car is alongside.
constexpr float kWindowMargin = 0.04f;
// Gravity and the car's tenfold extra pull (m/s^2).
constexpr float kCarFall = 9.81f * 11.0f;
// Traffic first seen, before its speed is known, comes at the road's speed; with nothing
// seen yet at the slowest level's.
constexpr float kDefaultRoadSpeed = 30.0f;
// Game seconds over which a speed is measured.
constexpr double kSpeedSpan = 0.2;
// A crash costs this, over the seconds until it; the planner calls the car boxed in when
// even its best choice crashes within kBoxedWithin.
constexpr float kHitCost = 1000.0f;
constexpr float kBoxedWithin = 0.45f;
// A crash further off than this (seconds) costs only kLateHitCost: there is time to dodge it.
constexpr float kDodgeTime = 0.5f;
constexpr float kLateHitCost = 40.0f;
// The combo from which a crash is survived.
constexpr int kProtectiveCombo = 5;
// The near-miss sensor's half-width beside the car.
constexpr float kSensorHalf = 2.8f;
// The finger rests on the road this far ahead of the car, clear of the buttons below.
constexpr float kFingerAhead = 4.0f;
// Real seconds a player takes to read a panel before tapping it.
constexpr float kReadPanel = 0.7f;
constexpr float kReadLoseMenu = 2.0f;
// Seconds of game time between two tries of the power-up bar.
constexpr double kBarRetry = 1.0;
// A box for what shows no collider.
const glm::vec3 kDefaultHalf{1.0f, 0.8f, 2.3f};

// The world box of the solid (or, for pickups, any) colliders on and under `root`, and how
// far from the root's origin they reach whichever way it turns.
bool bounds(const engine::Object& root, bool triggers, glm::vec3& lo, glm::vec3& hi, float& reach) {
    const glm::vec3 pivot = root.position();
    reach = 0.0f;
    std::vector<engine::Collider*> colliders;
    root.getAllInChildren(colliders);
    bool any = false;
    for (const engine::Collider* c : colliders) {
        if (c->isTrigger() && !triggers) continue;
        const glm::mat4& m = c->object().localToWorld();
        const glm::vec3 center = glm::vec3(m * glm::vec4(c->center(), 1.0f));
        const glm::mat3 axes(m);
        glm::vec3 extent(0.0f);
        float radius = 0.0f;
        if (const auto* ball = engine::Object::as<engine::SphereCollider>(c)) {
            const float scale =
                std::max({glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2])});
            extent = glm::vec3(ball->radius() * scale);
            radius = extent.x;
        } else {
            const auto* box = engine::Object::as<engine::BoxCollider>(c);
            const glm::vec3 half = box ? box->size() * 0.5f : kDefaultHalf;
            for (int i = 0; i < 3; ++i) extent += glm::abs(axes[i]) * half[i];
            radius =
                glm::length(glm::vec3(glm::length(axes[0]) * half.x, glm::length(axes[1]) * half.y,
                                      glm::length(axes[2]) * half.z));
        }
        reach = std::max(reach, glm::length(center - pivot) + radius);
        lo = any ? glm::min(lo, center - extent) : center - extent;
        hi = any ? glm::max(hi, center + extent) : center + extent;
        any = true;
    }
    return any;
}

// A side-to-side drift that turns back at the road edges, as weaving traffic does.
float drift(float x, float vx, float t) {
    if (vx == 0.0f) return x;
    const float span = 4.0f * kRoadHalf;
    float u = std::fmod(x + kRoadHalf + vx * t, span);
    if (u < 0.0f) u += span;
    return u <= 2.0f * kRoadHalf ? u - kRoadHalf : 3.0f * kRoadHalf - u;
}

}  // namespace

void Autopilot::Track::observe(double now, const glm::vec3& position) {
    seen = true;
    if (!history.empty() && history.back().first >= now) return;
    history.emplace_back(now, position);
    while (history.size() > 2 && now - history[1].first >= kSpeedSpan)
        history.erase(history.begin());
    const double span = now - history.front().first;
    if (span >= kSpeedSpan * 0.4) {
        velocity = (position - history.front().second) / static_cast<float>(span);
        moving = true;
    }
}

void Autopilot::see(engine::Object& object, Kind kind, double now) {
    glm::vec3 lo, hi;
    float reach = 0.0f;
    const bool solid = kind == Kind::Traffic;
    if (!bounds(object, !solid, lo, hi, reach)) {
        lo = object.position() - kDefaultHalf;
        hi = object.position() + kDefaultHalf;
    }
    // What a person has not noticed does not exist for them.
    if (human_ && !human_->notices(object, lo, hi, engine::Camera::main(engine_),
                                   engine_.input().screenSize()))
        return;
    Track& track = tracks_[&object];
    // Traffic that spins sweeps a ball around its origin: the box it shows now will not do.
    if (track.object.get() == &object && !track.history.empty() &&
        std::abs(glm::dot(track.rotation, object.rotation())) < 0.9999f)
        track.spins = true;
    if (track.spins && solid) {
        lo = object.position() - glm::vec3(reach);
        hi = object.position() + glm::vec3(reach);
    }
    const glm::vec3 center = (lo + hi) * 0.5f;
    // A new object, one at a freed address, or a pooled one put back ahead on the road.
    if (track.object.get() != &object || track.history.empty() ||
        center.z > track.history.back().second.z + 1.0f) {
        track = Track{};
        track.object = &object;
        track.rotation = object.rotation();
    }
    track.observe(now, center);
    Thing thing{center, (hi - lo) * 0.5f, track.velocity};
    if (!track.moving) thing.velocity = {0.0f, 0.0f, -roadSpeed()};
    if (solid)
        traffic_.push_back(thing);
    else
        pickups_.emplace_back(kind, thing);
}

float Autopilot::roadSpeed() const {
    float fastest = 0.0f;
    for (const auto& [key, track] : tracks_)
        if (track.moving) fastest = std::max(fastest, -track.velocity.z);
    return fastest > 1.0f ? fastest : kDefaultRoadSpeed;
}

void Autopilot::look(engine::Object* canvas, engine::Object& player) {
    const double now = engine_.time().time;
    for (auto& [key, track] : tracks_) track.seen = false;
    traffic_.clear();
    pickups_.clear();
    carSeen_ = false;
    combo_ = 0;
    if (engine::Object* label = canvas ? canvas->find("ComboText") : nullptr) {
        // The combo shows as "x7"; empty when there is none.
        const auto* text = label->get<engine::TextLabel>();
        if (text && text->text().size() > 1 && text->text()[0] == 'x')
            combo_ = std::atoi(text->text().c_str() + 1);
    }
    engine::Object* fillObject = canvas ? canvas->find("PowerupBar/Fill") : nullptr;
    const auto* fill = fillObject ? fillObject->get<engine::UiImage>() : nullptr;
    barFull_ = fill && fill->fillAmount() >= 0.999f;
    engine::Object* car = &player;
    glm::vec3 lo, hi;
    float reach = 0.0f;
    if (!bounds(*car, false, lo, hi, reach)) {
        lo = car->position() - kDefaultHalf;
        hi = car->position() + kDefaultHalf;
    }
    const glm::vec3 center = (lo + hi) * 0.5f;
    Track& track = tracks_[car];
    if (track.object.get() != car) {
        track = Track{};
        track.object = car;
    }
    track.observe(now, center);
    // A flipping car turns end over end about its origin: it may reach that far up,
    // down, forwards and back before the next look.
    if (std::abs(glm::dot(car->rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f))) < 0.9999f) {
        const glm::vec3 origin = car->position();
        for (int axis : {1, 2}) {
            lo[axis] = std::min(lo[axis], origin[axis] - reach);
            hi[axis] = std::max(hi[axis], origin[axis] + reach);
        }
    }
    car_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f, track.velocity};
    carSeen_ = true;
    // A boost runs the game four or six times faster while the car floats.
    carFloats_ = engine_.time().timeScale >= 3.5f;
    frameTime_ = engine_.time().deltaTime;
    // One walk over the scene sees everything on the road.
    engine::Scene* scene = engine_.activeScene();
    for (std::size_t i = 0; scene && i < scene->rootCount(); ++i) lookUnder(scene->root(i), now);
    for (auto it = tracks_.begin(); it != tracks_.end();)
        it = it->second.seen ? std::next(it) : tracks_.erase(it);
}

void Autopilot::lookUnder(engine::Object& o, double now) {
    // Nothing below an inactive object is active.
    if (!o.activeInHierarchy()) return;
    const std::string_view tag = o.tag();
    if (tag == "Enemy")
        see(o, Kind::Traffic, now);
    else if (tag == "Gem")
        see(o, Kind::Gem, now);
    else if (tag == "Booster")
        see(o, Kind::Booster, now);
    else if (tag == "JumpPad")
        see(o, Kind::JumpPad, now);
    else if (tag.find("Powerup") != std::string_view::npos)
        see(o, Kind::Powerup, now);
    for (std::size_t i = 0; i < o.childCount(); ++i) lookUnder(o.child(i), now);
}

Autopilot::Moment Autopilot::moment(float t) const {
    // The finger acts a frame or so from now, which in a boost is several physics steps;
    // the car is somewhere between the two answers. A person's finger acts a reaction time
    // later: until then the car follows the choices already made.
    const float first = std::max(0.0f, frameTime_ - kSteerLag);
    const float acting = std::min(t, lead_);
    const float from = committed_ + (car_.center.x - committed_) * std::exp(-kSteerRate * acting);
    t -= lead_;
    return {t + lead_, std::exp(-kSteerRate * std::max(0.0f, t - first)),
            std::exp(-kSteerRate * std::max(0.0f, t - frameTime_ - kSteerLag)), 0.0f,
            lead_ > 0.0f ? from : car_.center.x};
}

glm::vec2 Autopilot::carX(float x, const Moment& m) const {
    const float early = x + (m.from - x) * m.early;
    const float late = x + (m.from - x) * m.late;
    return {std::min(early, late), std::max(early, late)};
}

float Autopilot::carY(float t) const {
    const float bottom = car_.center.y - car_.half.y;
    if (carFloats_) return bottom;
    return std::max(0.0f, bottom + car_.velocity.y * t - 0.5f * kCarFall * t * t);
}

void Autopilot::plan() {
    passes_.clear();
    moments_.clear();
    prizes_.clear();
    const float carFront = car_.center.z + car_.half.z;
    const float carBack = car_.center.z - car_.half.z;
    for (const Thing& e : traffic_) {
        const float closing = -e.velocity.z;
        float tIn = 0.0f, tOut = kHorizon;
        if (closing > 0.5f) {
            tIn = (e.center.z - e.half.z - carFront) / closing;
            tOut = (e.center.z + e.half.z - carBack) / closing;
        } else if (e.center.z - e.half.z > carFront || e.center.z + e.half.z < carBack) {
            continue;
        }
        // Speeds are measured, not known: a little longer alongside than they say.
        tIn -= kWindowMargin;
        tOut += kWindowMargin;
        if (tOut < 0.0f || tIn > kHorizon) continue;
        tIn = std::max(0.0f, tIn);
        tOut = std::min(kHorizon, tOut);
        Pass pass;
        // Later arrivals are less sure and leave time to react.
        pass.weight = 1.0f / (0.15f + tIn);
        pass.weaves = std::abs(e.velocity.x) > 0.3f;
        pass.tIn = tIn;
        pass.half = e.half.x;
        pass.from = moments_.size();
        const int samples = std::clamp(static_cast<int>((tOut - tIn) / 0.03f) + 1, 2, 10);
        for (int i = 0; i < samples; ++i) {
            const float t = tIn + (tOut - tIn) * static_cast<float>(i) / (samples - 1);
            const float bottom = carY(t);
            const float eBottom = e.center.y - e.half.y + e.velocity.y * t;
            const float eTop = e.center.y + e.half.y + e.velocity.y * t;
            // Above or below it then, whichever way the car steers.
            if (bottom > eTop + 0.1f || bottom + 2.0f * car_.half.y < eBottom) continue;
            Moment m = moment(t);
            m.at = drift(e.center.x, e.velocity.x, t);
            moments_.push_back(m);
        }
        pass.to = moments_.size();
        passes_.push_back(pass);
    }
    if (carFloats_) return;
    for (const auto& [kind, p] : pickups_) {
        const float closing = std::max(1.0f, -p.velocity.z);
        const float t = (p.center.z - p.half.z - carFront) / closing;
        if (t < -0.05f || t > kHorizon || carY(t) > p.center.y + p.half.y) continue;
        float worth = 6.0f;
        if (kind == Kind::Booster || kind == Kind::Powerup) worth = 20.0f;
        if (kind == Kind::JumpPad) worth = 12.0f;
        Moment m = moment(t);
        m.at = drift(p.center.x, p.velocity.x, t);
        prizes_.push_back({m, p.half.x, worth / (0.4f + std::max(0.0f, t))});
    }
}

float Autopilot::danger(float x) const {
    float cost = 0.0f;
    for (const Pass& pass : passes_) {
        // Held against the road's edge the car sits exactly there.
        const float margin = std::abs(x) >= kRoadHalf ? 0.03f : (pass.weaves ? 0.2f : 0.08f);
        float closest = std::numeric_limits<float>::max();
        bool hit = false;
        float depth = 0.0f;
        for (std::size_t i = pass.from; i < pass.to; ++i) {
            const Moment& m = moments_[i];
            const glm::vec2 span = carX(x, m);
            const float gap =
                std::max({span.x - m.at, m.at - span.y, 0.0f}) - car_.half.x - pass.half;
            // Room for the unknown grows with the wait, fastest for weaving traffic.
            const float room = margin + slack_ + (pass.weaves ? 0.25f : 0.05f) * m.t;
            if (gap < room) {
                hit = true;
                depth = std::max(depth, std::min(room - gap, 2.5f));
            }
            closest = std::min(closest, gap);
        }
        // Close is risky where the traffic's path is unsure.
        const float near = pass.weaves ? 1.0f : 0.5f;
        if (hit) {
            // A far crash is only a hint: later choices can still dodge it. The shallower
            // the overlap, the likelier the car slips through after all.
            cost +=
                (pass.tIn < kDodgeTime ? kHitCost : kLateHitCost) * pass.weight * (0.5f + depth);
        } else if (closest < near) {
            cost += 4.0f * (1.0f - closest / near) * pass.weight;
        }
        // A car passing through the sensor beside ours is a near miss (none count in a
        // boost). The combo it feeds protects from one crash from five on, so below that it
        // is worth going for.
        if (!hit && !carFloats_ && closest < kSensorHalf - car_.half.x)
            cost -= (combo_ < kProtectiveCombo ? 3.0f : 1.0f) * pass.weight;
    }
    return cost;
}

float Autopilot::reward(float x) const {
    float gain = 0.0f;
    for (const Prize& p : prizes_) {
        const glm::vec2 span = carX(x, p.when);
        const float gap =
            std::max({span.x - p.when.at, p.when.at - span.y, 0.0f}) - car_.half.x - p.half;
        if (gap > 0.3f) continue;
        gain += p.value;
    }
    return gain;
}

float Autopilot::choose() {
    plan();
    float best = target_;
    float bestCost = std::numeric_limits<float>::max();
    for (float x = -kRoadHalf; x <= kRoadHalf + 1e-3f; x += kCandidateStep) {
        // Staying put is cheap: a steady hand, and the middle keeps both ways open.
        const float cost =
            danger(x) - reward(x) + 0.4f * std::abs(x - target_) + 0.05f * std::abs(x);
        if (cost < bestCost) {
            bestCost = cost;
            best = x;
        }
    }
    boxedIn_ = danger(best) >= 0.5f * kHitCost / (0.15f + kBoxedWithin);
    return best;
}

bool Autopilot::buttonCenter(engine::Object* canvas, std::string_view path, glm::vec2& out) const {
    engine::Object* o = canvas ? canvas->find(path) : nullptr;
    if (!o || !o->activeInHierarchy()) return false;
    const engine::UiNode* node = engine_.service<engine::UiSystem>().nodeOf(*o);
    if (!node) return false;
    const glm::vec4 b = node->screenBounds();
    out = glm::vec2(b.x + b.z * 0.5f, b.y + b.w * 0.5f);
    return true;
}

bool Autopilot::overButton(glm::vec2 screen) const {
    for (const glm::vec4& b : buttons_)
        if (screen.x >= b.x && screen.y >= b.y && screen.x <= b.x + b.z && screen.y <= b.y + b.w)
            return true;
    return false;
}

Autopilot::Pointer Autopilot::steer(float x) {
    Pointer p;
    engine::Camera* camera = engine::Camera::main(engine_);
    if (!camera || !carSeen_) return p;
    const glm::vec2 screen = engine_.input().screenSize();
    // The controls as the frame before laid them out: laying out again is costly, and a control
    // that came in that frame is a frame late at most.
    buttons_ = engine_.service<engine::UiSystem>().lastControlBounds();
    // The finger is read in the coming frame's physics steps, with the camera moved on
    // towards the car: aim where that camera will see the point. The car ends a frame
    // close to where the finger pointed in its last steps, so those count most.
    const engine::Object* rig = camera->object().parent();
    const float camX = rig ? rig->position().x : camera->object().position().x;
    const int steps = std::clamp(
        static_cast<int>(std::lround(engine_.time().deltaTime / engine_.time().fixedDeltaTime)), 1,
        8);
    float carAt = car_.center.x, camAt = camX, shift = 0.0f, weights = 0.0f;
    for (int i = 0; i < 2 * steps; ++i) {
        carAt += kStepClose * ((i < steps ? fingerX_ : x) - carAt);
        camAt += kCameraFollow * (carAt - camAt);
        if (i < steps) continue;
        const float w = std::ldexp(1.0f, i - steps);
        shift += w * (camAt - camX);
        weights += w;
    }
    shift /= weights;
    // Beyond the edge the car stops at the edge itself, whatever the camera does.
    const float aim = std::abs(x) >= kRoadHalf ? std::copysign(kRoadHalf + 1.5f, x) : x;
    fingerX_ = x;
    for (float ahead : {kFingerAhead, kFingerAhead * 2.0f, kFingerAhead * 4.0f}) {
        const glm::vec3 at =
            camera->worldToScreenPoint({aim - shift, 0.0f, car_.center.z + ahead}, screen);
        const glm::vec2 point(at);
        if (at.z <= 0.0f || point.x < 0.0f || point.y < 0.0f || point.x > screen.x ||
            point.y > screen.y || overButton(point))
            continue;
        p.held = true;
        p.position = point;
        return p;
    }
    return p;
}

// Taps take three frames: let go, press, let go; true while one is under way.
bool Autopilot::tap(glm::vec2 at, Pointer& out) {
    if (tapPhase_ == 0) {
        tapAt_ = at;
        tapPhase_ = wasHeld_ ? 1 : 2;
    }
    if (tapPhase_ == 1) {
        out = {};
        tapPhase_ = 2;
        return true;
    }
    if (tapPhase_ == 2) {
        out = {true, tapAt_};
        tapPhase_ = 3;
        return true;
    }
    // Let go where it pressed, as a lifted finger does: a window takes the position of a
    // release as given, and a button clicks only when the press ends on it.
    out = {false, tapAt_};
    tapPhase_ = 0;
    return true;
}

Autopilot::Pointer Autopilot::menus(engine::Object* canvas) {
    Pointer p;
    waited_ += engine_.time().unscaledDeltaTime;
    const glm::vec2 screen = engine_.input().screenSize();
    engine::Object* tutorial = canvas ? canvas->find("Tutorial") : nullptr;
    if (tutorial && tutorial->activeInHierarchy() && engine_.time().timeScale == 0.0f) {
        if (waited_ >= kReadPanel) {
            waited_ = 0.0f;
            tap({screen.x * 0.5f, screen.y * 0.4f}, p);
        }
        return p;
    }
    glm::vec2 button;
    if (tapsLoseMenu && waited_ >= kReadLoseMenu &&
        (buttonCenter(canvas, "LoseMenu/RestartButton", button) ||
         buttonCenter(canvas, "LoseMenu/NextLevelButton", button))) {
        waited_ = 0.0f;
        tap(button, p);
    }
    return p;
}

FingerDecision Autopilot::decision() {
    // A tap or a menu answers with a pointer; the road with where to steer.
    auto pressed = [](const Pointer& p) {
        return FingerDecision{p.held ? FingerDecision::Kind::Press : FingerDecision::Kind::Release,
                              p.position};
    };
    Pointer p;
    if (tapPhase_ != 0) {
        tap(tapAt_, p);
        return pressed(p);
    }
    engine::Object* canvas = engine_.find("Canvas");
    engine::Object* car = engine_.findWithTag("Player");
    engine::Object* lose = canvas ? canvas->find("LoseMenu") : nullptr;
    if (engine_.time().timeScale == 0.0f || !car || (lose && lose->activeInHierarchy()))
        return pressed(menus(canvas));
    waited_ = 0.0f;
    look(canvas, *car);
    if (human_) {
        lead_ = static_cast<float>(human_->reaction()) * engine_.time().timeScale;
        slack_ = human_->aimError;
        committed_ = target_;
    }
    target_ = choose();
    glm::vec2 bar;
    const double now = engine_.time().time;
    // The full bar is kept for a crash nothing else would prevent: its boost lifts the
    // car over the traffic.
    if (barFull_ && !carFloats_ && now >= nextBarTap_ && boxedIn_ && combo_ < kProtectiveCombo &&
        buttonCenter(canvas, "PowerupBar", bar)) {
        nextBarTap_ = now + kBarRetry;
        tap(bar, p);
        return pressed(p);
    }
    FingerDecision steering;
    steering.kind = FingerDecision::Kind::Steer;
    steering.x = target_;
    return steering;
}

Autopilot::Pointer Autopilot::act(const FingerDecision& decision) {
    switch (decision.kind) {
        case FingerDecision::Kind::Steer:
            return steer(human_ ? human_->aim(decision.x, kRoadHalf) : decision.x);
        case FingerDecision::Kind::Press:
            return {true, decision.at};
        case FingerDecision::Kind::Release:
            // Where the finger lifts: a button clicks only when the press ends on it.
            return {false, decision.at};
    }
    return {};
}

Autopilot::Pointer Autopilot::decide() {
    const FingerDecision now = decision();
    if (!human_) {
        const Pointer p = act(now);
        wasHeld_ = p.held;
        return p;
    }
    // A tap decided now starts with a release whenever the finger may still be down then.
    wasHeld_ = now.kind != FingerDecision::Kind::Release;
    human_->decided(now, engine_.time().unscaledDeltaTime);
    const FingerDecision* due = human_->due();
    return due ? act(*due) : Pointer{};
}

}  // namespace game
