// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/local/LocalGameServices.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "platform/PlayerName.h"
#include "platform/local/AchievementToast.h"
#include "platform/local/GameServicesScreen.h"
#include "platform/local/UtcClock.h"

namespace engine {

namespace {

// Holds the sign-in state and passes reports through it to a leaderboard and an achievement store.
// signIn() only queues its handler; frameBegin() settles the queue, and until that succeeds
// accepts() turns reports away. Accepted reports change the stores in memory, and frameEnd()
// writes them out in batches through flush(), which the destructor calls once more. An achievement
// that has just unlocked also raises a toast.
std::filesystem::path inDataDir(const Engine& engine, const char* name) {
    const auto& dir = engine.folders().dataDir;
    return dir.empty() ? std::filesystem::path() : dir / name;
}

}  // namespace

LocalGameServices::LocalGameServices(Engine& engine)
    : EngineService(engine),
      leaderboard_(inDataDir(engine, kLeaderboardFile)),
      achievements_(inDataDir(engine, kAchievementsFile)) {}

// flush() reads engine().time(), so the engine's clock must still be usable when this runs.
LocalGameServices::~LocalGameServices() {
    flush();
}

std::string LocalGameServices::userName() const {
    return signedIn_ ? PlayerName::read(engine().settings()) : std::string();
}

void LocalGameServices::configure(const GameServicesCatalogue& catalogue) {
    catalogue_ = catalogue;
}

void LocalGameServices::activate() {
    active_ = true;
}

void LocalGameServices::signIn(Completion done) {
    pendingSignIns_.push_back(std::move(done));
}

// On refusal this has already called done(false), so the caller must return without calling done
// again.
bool LocalGameServices::accepts(const char* what, const Completion& done) {
    if (signedIn_) return true;
    // Once per sign-out: a run reports every close call.
    if (!ignoredLogged_) Log::info("game services: ", what, " ignored, nobody is signed in");
    ignoredLogged_ = true;
    if (done) done(false);
    return false;
}

const AchievementInfo* LocalGameServices::find(std::string_view achievementId) {
    for (const auto& a : catalogue_.achievements)
        if (a.id == achievementId) return &a;
    // insert() reports true the first time an id is added, which limits the warning to once per
    // id.
    if (warnedIds_.insert(std::string(achievementId)).second)
        Log::warning("game services: unknown achievement \"", achievementId, "\"");
    return nullptr;
}

void LocalGameServices::reportScore(std::int64_t score, std::string_view leaderboardId,
                                    Completion done) {
    if (!accepts("score", done)) return;
    // The result of report() is not passed on: done hears true even when the score is too low to
    // be kept.
    leaderboard_.report(leaderboardId, {score, userName(), UtcClock::now()});
    if (done) done(true);
}

void LocalGameServices::reportProgress(std::string_view achievementId, double percent,
                                       Completion done) {
    if (!accepts("achievement", done)) return;
    const AchievementInfo* a = find(achievementId);
    if (a) {
        // Read before the change, since announce() needs the old state to recognise a fresh
        // unlock.
        const bool was = achievements_.progress(a->id).unlocked;
        achievements_.setPercent(a->id, percent, a->totalSteps, UtcClock::now());
        announce(*a, was);
    }
    if (done) done(a != nullptr);
}

void LocalGameServices::incrementAchievement(std::string_view achievementId, int steps,
                                             Completion done) {
    if (!accepts("achievement step", done)) return;
    const AchievementInfo* a = find(achievementId);
    // An achievement with totalSteps of 0 takes percentages through reportProgress() but no steps.
    bool incremental = a && a->totalSteps > 0;
    if (a && !incremental && warnedIds_.insert(a->id).second)
        Log::warning("game services: \"", a->id, "\" is not an incremental achievement");
    if (incremental) {
        const bool was = achievements_.progress(a->id).unlocked;
        achievements_.increment(a->id, steps, a->totalSteps, UtcClock::now());
        announce(*a, was);
    }
    if (done) done(incremental);
}

void LocalGameServices::announce(const AchievementInfo& a, bool wasUnlocked) {
    if (wasUnlocked || !achievements_.progress(a.id).unlocked) return;
    if (!toast_) toast_ = Ref<AchievementToast>(&AchievementToast::create(engine()));
    toast_->show(a.title.empty() ? a.id : a.title);
}

void LocalGameServices::showLeaderboard() {
    openScreen(Screen::Leaderboard);
}

void LocalGameServices::showAchievements() {
    openScreen(Screen::Achievements);
}

void LocalGameServices::openScreen(Screen screen) {
    if (!signedIn_) {
        Log::info("game services: screens need a signed-in user");
        return;
    }
    screen_ = screen;
    // Counted even when the same screen is opened again, which screen_ alone would not show.
    ++openings_;
    GameServicesScreen::open(engine(), *this);
}

void LocalGameServices::flush() {
    if (leaderboard_.dirty()) leaderboard_.save();
    if (achievements_.dirty()) achievements_.save();
    // Moved on even if a save failed: a leaderboard that stays dirty is tried again after
    // kWriteInterval, not every frame.
    lastWrite_ = engine().time().realtimeSinceStartup;
}

void LocalGameServices::frameBegin() {
    if (pendingSignIns_.empty()) return;
    bool allowed = engine().settings().getInt(kSignInSetting, 1) != 0;
    // Decided anew for each batch of requests, so a later signIn() can also end a session if the
    // setting has become 0.
    signedIn_ = active_ && allowed;
    ignoredLogged_ = false;
    if (signedIn_) warnOfUnusableName();
    if (!signedIn_)
        Log::info("game services: sign-in failed (",
                  active_ ? "switched off in the settings" : "not activated", ")");
    // The queue is emptied before the handlers run, so one that calls signIn() again joins the
    // next frame's batch instead of changing the vector being looped over.
    for (auto& done : std::exchange(pendingSignIns_, {}))
        if (done) done(signedIn_);
}

void LocalGameServices::warnOfUnusableName() const {
    const std::string stored = engine().settings().getString(PlayerName::kSetting, "");
    if (!stored.empty() && PlayerName::clean(stored) != stored)
        Log::warning("game services: the stored player name is not one line of at most ",
                     PlayerName::kMaxLength, " printable characters; shown as \"", userName(),
                     "\"");
}

void LocalGameServices::frameEnd() {
    if (!leaderboard_.dirty() && !achievements_.dirty()) return;
    // After a write at 5.0 s, a report at 5.2 s waits until 6.0 s. lastWrite_ starts at
    // -kWriteInterval, so the first report need not wait.
    if (engine().time().realtimeSinceStartup - lastWrite_ >= kWriteInterval) flush();
}

}  // namespace engine
