#include "run/EnvironmentGenerator.h"

namespace game {

engine::Ref<EnvironmentGenerator> EnvironmentGenerator::instance;

void EnvironmentGenerator::UpdateSpawnRate(float /*quality*/) {}

}  // namespace game
