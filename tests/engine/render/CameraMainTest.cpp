// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

namespace {

// The camera that draws: the enabled one tagged "MainCamera", else the deepest enabled one.
TEST(CameraMain, TheTaggedCameraWinsUnlessItIsOffThenTheDeepestDoes) {
    engine::Engine engine;
    engine::Camera* tagged = nullptr;
    engine::Camera* deep = nullptr;
    engine.registerScene(0, "Cameras", [&](engine::Scene& s) {
        deep = &s.create("Deep").add<engine::Camera>();
        deep->depth = 5;
        s.create("Shallow").add<engine::Camera>().depth = 1;
        engine::Object& main = s.create("Main");
        main.setTag("MainCamera");
        tagged = &main.add<engine::Camera>();
        // The lowest depth of the three, so the tagged camera can't win by depth and the first
        // check proves that the tag decides.
        tagged->depth = -3;
    });
    engine.loadSceneNow(0);
    EXPECT_EQ(engine::Camera::main(engine), tagged);
    tagged->setEnabled(false);
    EXPECT_EQ(engine::Camera::main(engine), deep);
    tagged->setEnabled(true);
    // The component is enabled again but its object is not active, and that has to count as off
    // just the same.
    tagged->object().setActive(false);
    EXPECT_EQ(engine::Camera::main(engine), deep);
    deep->object().setActive(false);
    // With both others out, the camera of depth 1 is what remains. An inactive camera must not
    // hold its place through its greater depth.
    EXPECT_EQ(engine::Camera::main(engine)->object().name(), "Shallow");
}

}  // namespace
