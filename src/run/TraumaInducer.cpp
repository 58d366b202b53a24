// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/TraumaInducer.h"

#include "engine/core/Engine.h"
#include "run/StressReceiver.h"

namespace game {

// As it awakes, passes its stress to each StressReceiver found then, so later ones get none.
void TraumaInducer::awake() {
    for (StressReceiver* receiver : engine().findAll<StressReceiver>())
        receiver->InduceStress(MaximumStress);
}

}  // namespace game
