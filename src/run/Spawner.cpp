#include "run/Spawner.h"

namespace game {

engine::Ref<Spawner> Spawner::instance;

}  // namespace game
