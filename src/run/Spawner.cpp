// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/Spawner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "run/BeatRun.h"
#include "run/DailyRun.h"
#include "run/Enemy.h"
#include "run/Game.h"
#include "run/Player.h"
#include "run/RoadWindow.h"
#include "run/RunStats.h"

namespace game {

namespace {

// Sends traffic, power-ups, gems, boosters and jump pads down the road. In a normal run the timers
// in frameStep drive Spawn; in a Beat Run they stand still and the caller asks for each wave
// through SpawnBeatWave. Both hand the wave's number to DailyRun::restartRoad before drawing from
// road(), so adding, dropping or reordering a draw changes what the rest of the wave gets. Copies
// made by place take the shift in nearer_, may become the lead object and, when RunStats exists,
// are kept in wave_ for checkWindow to measure.
constexpr int kWaveKinds = 40;
constexpr int kSpeedForJumpSwap = 6000;
constexpr int kJumpSlotA = 0;
constexpr int kJumpSlotB = 13;
constexpr float kWaveRemainderLimit = 0.2f;
constexpr float kIntervalStep = 0.1f;
// The interval at which the shortening slows down to one step a minute.
constexpr float kSlowerFromInterval = 1.3f;
constexpr float kSlowerFactor = 6.0f;
constexpr float kGemSpacing = 3.0f;
constexpr float kGemRowFront = 5.0f;
constexpr int kGemsPerRow = 5;
// Diagonal rows start from the template's sideways place: rows drawn nearer the edge than
// this stay straight, so that the diagonal never leaves the road.
constexpr float kDiagonalLimit = 3.5f;
constexpr float kDiagonalTurn = -1.5f;
constexpr float kLevelOneJumpBonus = 1.4f;
// The road stream's share for the jump-car swap; waves count from 1.
constexpr std::uint64_t kJumpSwapDraws = 0;

// Score points per step of a level rate; a rate that is not positive counts no steps.
int steps(int score, int rate) {
    // Whole steps only: a score of 250 at a rate of 100 gives 2.
    return rate > 0 ? score / rate : 0;
}

}  // namespace

engine::Ref<Spawner> Spawner::instance;

// Spawn schedules these two by name through invoke, so the strings here and there must match.
Spawner::Spawner() {
    method("SpawnGems", &Spawner::SpawnGems);
    method("SpawnBooster", &Spawner::SpawnBooster);
}

void Spawner::start() {
    instance = this;
    if (Game* g = Game::instance.get()) EnemyVelocity = g->currentLevel.enemyInitialVelocity;
    gems_cache.clear();
    const float w = platformWidth + 0.5f;
    // Four lanes at an even spacing of half of w: when w is 4 they lie at -3, -1, 1 and 3.
    lanes = {-w * 0.75f, -w * 0.25f, w * 0.25f, w * 0.75f};
    freeLanes_.reserve(lanes.size());
    waves_ = 0;
    if (!BeatRun::active(engine())) Spawn();
}

void Spawner::frameStep() {
    const Game* g = Game::instance.get();
    if ((g && g->ended) || BeatRun::active(engine())) return;
    const float dt = time().deltaTime;
    const Player* player = Player::instance.get();
    const float slowMotion = player ? player->slowMotionScale : 0.75f;

    spawnTimer += dt;
    // No wave starts while the time scale equals the slow-motion scale, but the timer runs on, so
    // a wave that came due meanwhile follows on the first frame after it.
    if (spawnTimer >= timeBetweenSpawns && time().timeScale != slowMotion) {
        Spawn();
        spawnTimer -= timeBetweenSpawns;
        // A small remainder carries over to keep the rhythm, a large one is dropped so that waves
        // do not pile up: at an interval of 1.5, a timer of 1.55 keeps 0.05, while 2.4 would leave
        // 0.9 and restarts from 0.
        if (spawnTimer >= kWaveRemainderLimit) spawnTimer = 0.0f;
    }

    decreaseTimeBetweenSpawnsTimer += dt;
    if (decreaseTimeBetweenSpawnsTimer >= decreaseTimeBetweenSpawnsTime) shortenInterval();

    speedIncreaseTimer += dt;
    if (speedIncreaseTimer >= timeBetweenSpeedIncreases) speedStep();
}

void Spawner::shortenInterval() {
    if (timeBetweenSpawns > minTimeBetweenSpawns) timeBetweenSpawns -= kIntervalStep;
    decreaseTimeBetweenSpawnsTimer -= decreaseTimeBetweenSpawnsTime;
    // Repeated float subtraction seldom lands on 1.3 exactly, so the test accepts half a step to
    // either side. A period of 10 seconds then becomes 60.
    if (std::abs(timeBetweenSpawns - kSlowerFromInterval) < 0.05f)
        decreaseTimeBetweenSpawnsTime *= kSlowerFactor;
    engine::Log::info("Decreased time between spawns to ", timeBetweenSpawns, " (", time().time,
                      "s)");
}

void Spawner::speedStep() {
    const Game* g = Game::instance.get();
    // The limit is tested before the increment, so the last step may carry the speed past it by
    // less than one increment.
    if (EnemyVelocity < MaxEnemyVelocity) {
        EnemyVelocity += g ? g->currentLevel.enemyVelocityIncrement : 0;
        const int count = static_cast<int>(specialEnemies.size());
        // The swap needs at least 15 special cars, because a draw that hits slot 13 falls back to
        // slot 14.
        if (EnemyVelocity >= kSpeedForJumpSwap && !removedJumpEnemies && count > kJumpSlotB + 1) {
            DailyRun::restartRoad(*this, kJumpSwapDraws);
            // Jumps get too quick to time at this speed: other special cars take their slots.
            const int a = road().range(1, count - 1);
            // The draw starts at 1, so slot 0 cannot pick itself, and 13 is avoided as the other
            // jump slot.
            specialEnemies[kJumpSlotA] =
                specialEnemies[static_cast<std::size_t>(a == kJumpSlotB ? kJumpSlotB + 1 : a)];
            // Drawing 13 here would leave the slot as it was, so 12 stands in for it.
            const int b = road().range(1, count - 1);
            specialEnemies[kJumpSlotB] =
                specialEnemies[static_cast<std::size_t>(b == kJumpSlotB ? kJumpSlotB - 1 : b)];
            removedJumpEnemies = true;
        }
    }
    speedIncreaseTimer -= timeBetweenSpeedIncreases;
}

void Spawner::Spawn() {
    DailyRun::restartRoad(*this, ++waves_);
    wave_.clear();
    const double half = static_cast<double>(timeBetweenSpawns) * 0.5;
    // One draw in five gives a booster, the others a gem row. Half an interval of delay puts it
    // between this wave and the next.
    invoke(road().range(0, 4) == 0 ? "SpawnBooster" : "SpawnGems", half);

    const Game* g = Game::instance.get();
    const int score = g ? g->score : 0;
    const int r = road().range(0, kWaveKinds - 1);
    // Of the 40 values of r, 0 is a power-up and 1 to 9 are lane traffic; special cars start at 10
    // and grow at the cost of obstacles. A score of 500 at a rate of 100 gives 25, so 10 to 24 are
    // special and 25 to 39 obstacles; from 20 steps on no obstacle waves are left.
    const int specialUpTo = 20 + steps(score, g ? g->currentLevel.EnemiesChanceRate : 0);
    if (r == 0) {
        RunStats::sent(engine(), &RunStats::Spawned::powerups);
        if (engine::Object* p = pick(powerUps))
            place(*p, {road().range(-platformWidth, platformWidth), 0.0f, 0.0f});
    } else if (r < 10) {
        RunStats::sent(engine(), &RunStats::Spawned::laneWaves);
        SpawnCars();
    } else if (r < specialUpTo) {
        spawnSpecialCar();
    } else {
        spawnObstacles();
    }
    checkWindow();
}

// Only measures: it counts a wave without a way through but changes nothing on the road. Needs
// wave_ to hold this wave's copies alone, which is why each wave clears it first.
void Spawner::checkWindow() {
    auto* stats = engine().findService<RunStats>();
    if (!stats || wave_.empty()) return;
    // The car's middle goes as far as platformWidth, so its sides reach half a car further.
    RoadWindow room(platformWidth + carWidth * 0.5f, carWidth, windowMargin, edgeMargin);
    for (const engine::Ref<engine::Object>& o : wave_)
        if (const engine::Object* placed = o.get()) room.block(*placed);
    if (!room.open()) ++stats->spawned.gaplessWaves;
}

void Spawner::spawnSpecialCar() {
    const Game* g = Game::instance.get();
    const int count = static_cast<int>(specialEnemies.size());
    if (count == 0) return;
    // The cars unlock in list order: a score of 1200 at a rate of 500 gives 2, so index 0 or 1 is
    // drawn. With none or one unlocked, index 0 comes without a draw.
    const int k =
        std::min(steps(g ? g->score : 0, g ? g->currentLevel.newEnmiesUnlockRate : 0), count);
    spawnSpecial(k <= 1 ? 0 : road().range(0, k - 1));
}

void Spawner::spawnSpecial(int index) {
    if (index < 0 || index >= static_cast<int>(specialEnemies.size())) return;
    const Game* g = Game::instance.get();
    const engine::Object* car = specialEnemies[static_cast<std::size_t>(index)].get();
    if (!car) return;
    place(*car, glm::vec3(0.0f));
    RunStats::sent(engine(), &RunStats::Spawned::special);
    // A template with "Police" in its name gets no jump pad, whatever its jump strength.
    if (car->name().find("Police") != std::string::npos) return;
    const Enemy* part = movingPart(*car);
    if (!part || part->jumpStrength <= 0.0f || !jumpPad) return;
    engine::Object& pad =
        place(*jumpPad, {road().range(1.0f - platformWidth, platformWidth - 1.0f), 0.0f, 0.0f});
    const bool firstLevel = g && g->currentLevel.id == 1;
    RunStats::sent(engine(), &RunStats::Spawned::jumpPads);
    // The pad carries its strength as its name, which jumpPadStrength turns back into a number; a
    // strength of 2 becomes "2.8" on level 1.
    pad.setName(
        jumpPadName(firstLevel ? part->jumpStrength * kLevelOneJumpBonus : part->jumpStrength));
}

void Spawner::spawnObstacles() {
    if (!defaultEnemy) return;
    RunStats::sent(engine(), &RunStats::Spawned::obstacleWaves);
    // Drawn independently, blocks could close the road: a copy that would leaves no way
    // through draws its offset again, and after a bounded number of tries stays out.
    RoadWindow room(platformWidth + carWidth * 0.5f, carWidth, windowMargin, edgeMargin);
    const float half = obstacleWidth * 0.5f;
    // The limit is drawn anew on each check: the first two passes always run and a third only if
    // that draw is 3. A copy that stays out still uses up its pass.
    for (int made = 0; made < road().range(2, 3); ++made) {
        float x = road().range(-platformWidth, platformWidth);
        bool fits = room.openWith(x - half, x + half);
        for (int i = 0; i < obstacleRedraws && !fits; ++i) {
            x = road().range(-platformWidth, platformWidth);
            fits = room.openWith(x - half, x + half);
        }
        if (!fits) continue;
        // Later copies are tested against this span, so it has to be blocked before the next draw.
        room.block(x - half, x + half);
        place(*defaultEnemy, {x, 0.0f, 0.0f});
    }
}

// Places at least one car if the list gives one, and always leaves a lane free. With four lanes m
// is drawn anew from 0 to 2 on each pass: a second car needs m of 1 or 2, a third needs 2, and a
// fourth is never reached.
void Spawner::SpawnCars() {
    freeLanes_.assign(lanes.begin(), lanes.end());
    const int most = static_cast<int>(lanes.size()) - 2;
    for (int made = 0;; ++made) {
        const int m = road().range(0, most);
        if (made >= m + 1) break;
        engine::Object* car = pick(cars);
        if (!car) break;
        const int lane = road().range(0, static_cast<int>(freeLanes_.size()) - 1);
        const float x = freeLanes_[static_cast<std::size_t>(lane)];
        // A taken lane leaves the list, so two cars of a wave cannot share one.
        freeLanes_.erase(freeLanes_.begin() + lane);
        place(*car, {x, 0.0f, 0.0f});
    }
}

void Spawner::SpawnGems() {
    const engine::Object* original = gem.get();
    if (!original) return;
    RunStats::sent(engine(), &RunStats::Spawned::gemRows);
    const float x = road().range(-platformWidth, platformWidth);
    RunStats::placed(engine(), original->name(), x);
    const int d = road().range(0, 2);
    // Only a draw of 2 asks for a diagonal, and x must also lie within the limit.
    const bool straight = d <= 1 || x < -kDiagonalLimit || x > kDiagonalLimit;
    const glm::vec3 base = original->position();
    const glm::quat axes = original->rotation();
    for (int n = 0; n < kGemsPerRow; ++n) {
        const float fn = static_cast<float>(n);
        // A straight row keeps x for all five gems. A diagonal uses x only to choose its side:
        // from below -1.5 the offsets run 0 to 4, otherwise 0 to -4. Along the row the places are
        // 5, 2, -1, -4 and -7.
        const float s = straight ? x : (x < kDiagonalTurn ? fn : -fn);
        // Along the template's axes, so that a reused gem, which has spun, lines up too.
        const glm::vec3 at = base + axes * glm::vec3(s, 0.0f, kGemRowFront - kGemSpacing * fn) -
                             glm::vec3(0.0f, 0.0f, nearer_);
        engine::Object* reused = nullptr;
        // Entries whose gem no longer exists are dropped on the way; only an empty cache leads to
        // a new copy.
        while (!reused && !gems_cache.empty()) {
            reused = gems_cache.front().get();
            gems_cache.erase(gems_cache.begin());
        }
        if (reused) {
            reused->setPosition(at);
            reused->setActive(true);
        } else {
            reused = &engine().instantiate(*original, at, original->rotation());
        }
        if (!lead_) lead_ = reused;
    }
}

void Spawner::SpawnBooster() {
    if (!booster) return;
    RunStats::sent(engine(), &RunStats::Spawned::boosters);
    place(*booster, {road().range(0.2f - platformWidth, platformWidth - 0.2f), 0.0f, 0.0f});
}

// Builds the one wave asked for and returns its lead object, the first moving thing placed, or
// null when nothing was. Unlike in Spawn, gems and boosters are placed at once, with no delay.
engine::Object* Spawner::SpawnBeatWave(const BeatRoad::Wave& wave, std::uint64_t number,
                                       float nearer) {
    using Kind = BeatRoad::Kind;
    DailyRun::restartRoad(*this, number);
    wave_.clear();
    lead_ = {};
    // Set before any spawning, since place and SpawnGems read it, and back to 0 at the end so that
    // it shifts no later copy.
    nearer_ = nearer;
    switch (wave.kind) {
        case Kind::LaneTraffic:
            RunStats::sent(engine(), &RunStats::Spawned::laneWaves);
            SpawnCars();
            break;
        case Kind::Obstacles:
            spawnObstacles();
            break;
        case Kind::SpecialCar:
            spawnSpecial(wave.special);
            break;
        case Kind::Powerup:
            RunStats::sent(engine(), &RunStats::Spawned::powerups);
            if (engine::Object* p = pick(powerUps))
                place(*p, {road().range(-platformWidth, platformWidth), 0.0f, 0.0f});
            break;
        case Kind::GemRow:
            SpawnGems();
            break;
        case Kind::Booster:
            SpawnBooster();
            break;
        case Kind::JumpPad:
            spawnJumpPad(wave.special);
            break;
    }
    checkWindow();
    nearer_ = 0.0f;
    return lead_.get();
}

// Places a pad without its car: the special car at this index is only read for its jump strength.
// An index out of range, or a car that does not jump, places nothing.
void Spawner::spawnJumpPad(int jumper) {
    const engine::Object* car = jumper >= 0 && jumper < static_cast<int>(specialEnemies.size())
                                    ? specialEnemies[static_cast<std::size_t>(jumper)].get()
                                    : nullptr;
    const Enemy* part = car ? movingPart(*car) : nullptr;
    if (!part || part->jumpStrength <= 0.0f || !jumpPad || !defaultEnemy) return;
    // The pad's template lies before its car's; alone, it reaches the car on the beat itself.
    const float ahead = defaultEnemy->position().z - jumpPad->position().z;
    engine::Object& pad =
        place(*jumpPad, {road().range(1.0f - platformWidth, platformWidth - 1.0f), 0.0f, ahead});
    const Game* g = Game::instance.get();
    const bool firstLevel = g && g->currentLevel.id == 1;
    RunStats::sent(engine(), &RunStats::Spawned::jumpPads);
    pad.setName(
        jumpPadName(firstLevel ? part->jumpStrength * kLevelOneJumpBonus : part->jumpStrength));
}

engine::Random& Spawner::road() const {
    return DailyRun::road(*this);
}

engine::Object& Spawner::place(const engine::Object& original, glm::vec3 offset) {
    const glm::quat q = original.rotation();
    RunStats::placed(engine(), original.name(), offset.x);
    // A Beat Run's shift is along the road, whatever way the template is turned.
    const glm::vec3 at = original.position() + q * offset - glm::vec3(0.0f, 0.0f, nearer_);
    engine::Object& copy = engine().instantiate(original, at, q);
    // Kept only when RunStats exists, the one case in which checkWindow looks at the list.
    if (engine().findService<RunStats>()) wave_.emplace_back(&copy);
    // A special car's cars move, not the template's root that holds them.
    if (!lead_) lead_ = copy.childCount() > 0 && !copy.get<Enemy>() ? &copy.child(0) : &copy;
    return copy;
}

// An empty list returns null before any draw is made.
engine::Object* Spawner::pick(const std::vector<engine::Ref<engine::Object>>& list) {
    if (list.empty()) return nullptr;
    return list[static_cast<std::size_t>(road().range(0, static_cast<int>(list.size()) - 1))].get();
}

// In a template with children the first child is the car that moves; otherwise the template is.
// Null when that object has no Enemy.
Enemy* Spawner::movingPart(const engine::Object& carTemplate) {
    if (carTemplate.childCount() > 0) return carTemplate.child(0).get<Enemy>();
    return carTemplate.get<Enemy>();
}

std::string Spawner::jumpPadName(float strength) {
    // Shortest text that reads back to the same float, with a dot whatever the locale.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, strength);
    // to_chars writes no terminator, so the end comes from its result.
    return std::string(text, result.ptr);
}

float Spawner::jumpPadStrength(const std::string& name) {
    float value = 0.0f;
    const auto result = std::from_chars(name.data(), name.data() + name.size(), value);
    // Only the start of the name has to be a number, so "2.8(Clone)" still gives 2.8; a number out
    // of a float's range ends here too.
    if (result.ec != std::errc()) {
        engine::Log::warning("Jump pad '", name, "' carries no number; it gives no jump");
        return 0.0f;
    }
    return value;
}

}  // namespace game
