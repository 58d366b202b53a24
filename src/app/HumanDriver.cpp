// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HumanDriver.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace game {

namespace {

// Real seconds over which the aim error drifts from one drawn value to the next.
constexpr float kAimPeriod = 1.2f;
// A decision is due this close to a reaction time after it: the clock sums frame times.
constexpr double kClockSlack = 1e-6;
// The dissolve's cut-off from which a drawn part is noticed.
constexpr float kNoticedCutoff = 0.5f;

// A renderer with no material at all counts as 1, the same value given as the fallback for a
// missing _cutoff, so such a part passes kNoticedCutoff.
float cutoff(engine::MeshRenderer& renderer) {
    if (renderer.hasOwnMaterial()) return renderer.material().getFloat("_cutoff", 1.0f);
    const auto& shared = renderer.sharedMaterial();
    return shared ? shared->getFloat("_cutoff", 1.0f) : 1.0f;
}

}  // namespace

bool HumanDriver::parse(std::string_view text, std::optional<double>& reaction) {
    if (text == "autopilot") {
        reaction.reset();
        return true;
    }
    constexpr std::string_view human = "human";
    // substr stops at the end of a short text, so "hum" merely compares unequal. "humanoid" gets
    // past here and is refused below for lacking the colon.
    if (text.substr(0, human.size()) != human) return false;
    text.remove_prefix(human.size());
    if (text.empty()) {
        reaction = kDefaultReaction;
        return true;
    }
    if (text.front() != ':' || text.size() == 1) return false;
    text.remove_prefix(1);
    double seconds = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The end check refuses trailing text such as "0.3s", and isfinite is needed because a NaN
    // would pass both range comparisons. On failure the caller's reaction is left as it was.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds) ||
        seconds < 0.0 || seconds > kMaxReaction)
        return false;
    reaction = seconds;
    return true;
}

std::string HumanDriver::name(double reaction) {
    std::ostringstream out;
    // The classic locale keeps the decimal point a point, so that parse can read the name back.
    out.imbue(std::locale::classic());
    out << "human:" << reaction;
    return out.str();
}

HumanDriver::HumanDriver(double reaction, std::uint64_t seed)
    : reaction_(reaction), aimDraws_(seed ^ 0x6a09e667f3bcc909ULL) {
    aimFrom_ = aimDraws_.range(-1.0f, 1.0f);
    aimTo_ = aimDraws_.range(-1.0f, 1.0f);
}

void HumanDriver::driftAim(float realSeconds) {
    aimPhase_ += realSeconds / kAimPeriod;
    // One long frame can span several periods: from phase 0, 3 s adds 2.5, which draws twice and
    // leaves 0.5.
    while (aimPhase_ >= 1.0f) {
        aimPhase_ -= 1.0f;
        aimFrom_ = aimTo_;
        aimTo_ = aimDraws_.range(-1.0f, 1.0f);
    }
}

// The clock moves before the decision is stamped, so with a reaction of 0 it is due at once. With
// 0.25 at clock 1.0, decisions stamped 0.70, 0.74 and 0.76 shrink to the last two, and 0.74 is in
// force.
void HumanDriver::decided(const FingerDecision& decision, float realSeconds) {
    clock_ += realSeconds;
    driftAim(realSeconds);
    kept_.push_back({clock_, decision});
    // Only the newest decision that is already due is still wanted.
    while (kept_.size() >= 2 && kept_[1].at <= clock_ - reaction_ + kClockSlack) kept_.pop_front();
}

// The pointer leads into kept_ and holds only until a later decided() drops that entry.
const FingerDecision* HumanDriver::due() const {
    if (kept_.empty() || kept_.front().at > clock_ - reaction_ + kClockSlack) return nullptr;
    return &kept_.front().decision;
}

float HumanDriver::aim(float x, float roadHalf) const {
    if (std::abs(x) >= roadHalf) return x;
    // Smoothstep flattens the drift at both ends of a period, so the aim doesn't jerk when a new
    // target is drawn.
    const float s = aimPhase_ * aimPhase_ * (3.0f - 2.0f * aimPhase_);
    return x + aimError * (aimFrom_ + (aimTo_ - aimFrom_) * s);
}

bool HumanDriver::notices(engine::Object& object, glm::vec3 lo, glm::vec3 hi,
                          const engine::Camera* camera, glm::vec2 screen) const {
    if (!camera) return false;
    glm::vec2 least(0.0f), most(0.0f);
    bool inFront = false;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y,
                          corner & 4 ? hi.z : lo.z);
        const glm::vec3 at = camera->worldToScreenPoint(p, screen);
        // Corners not beyond the near plane have no usable screen position; the rest still form
        // the rectangle.
        if (at.z <= camera->nearClip) continue;
        least = inFront ? glm::min(least, glm::vec2(at)) : glm::vec2(at);
        most = inFront ? glm::max(most, glm::vec2(at)) : glm::vec2(at);
        inFront = true;
    }
    // Rectangles are compared, not corners, so a box that fills the screen with every corner
    // outside it still counts.
    if (!inFront || most.x < 0.0f || most.y < 0.0f || least.x > screen.x || least.y > screen.y)
        return false;
    std::vector<engine::MeshRenderer*> renderers;
    object.getAllInChildren(renderers);
    if (renderers.empty()) return true;
    return std::any_of(renderers.begin(), renderers.end(),
                       [](engine::MeshRenderer* r) { return cutoff(*r) >= kNoticedCutoff; });
}

}  // namespace game
