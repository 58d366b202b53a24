#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "music/AudioManager.h"
#include "music/CameraBeat.h"

using game::AudioManager;
using game::CameraBeat;

// The spectrum's gain makes the generated tracks drive the beat reactions the way the
// thresholds expect: the camera starts a pulse as soon as the last one has settled (about
// 1.3 s each at its fixed speed), and nothing reads extreme.
TEST(BuiltInTracks, DriveTheCameraWheneverItIsAtRest) {
    engine::Engine e;
    engine::Ref<CameraBeat> camera;
    e.registerScene(2, "Game", [&](engine::Scene& s) {
        s.create("Audio Service").add<AudioManager>();
        auto& eye = s.create("Main Camera");
        eye.add<engine::Camera>();
        camera = eye.add<CameraBeat>();
    });
    e.loadSceneNow(2);
    engine::HeadlessLoop loop(e);
    AudioManager& audio = *AudioManager::instance;
    ASSERT_GE(audio.musicList.size(), 1u);
    for (const auto& track : audio.musicList) {
        ASSERT_TRUE(AudioManager::waitForClip(*track)) << track->name;
        audio.currentMusic = track;
        track->sources[0]->play();
        const int frames = static_cast<int>(track->clip->length() * 60.0) - 1;
        int beats = 0;
        int extreme = 0;
        float last = camera->targetFieldOfView;
        for (int f = 0; f < frames; ++f) {
            loop.step(1, 1.0f / 60.0f);
            const float target = camera->targetFieldOfView;
            if (target != last && target != camera->originalFieldOfView) ++beats;
            last = target;
            const float band = audio.bandsBuffer[15];
            if (band > 10.0f) ++extreme;
        }
        const double seconds = frames / 60.0;
        EXPECT_GE(beats / seconds, 0.45) << track->name;
        EXPECT_LE(beats / seconds, 4.0) << track->name;
        EXPECT_LT(extreme, frames / 100) << track->name;
        // Tracks stream, and a headless run at full speed never outruns the decode.
        ASSERT_TRUE(track->clip->stream) << track->name;
        EXPECT_EQ(track->clip->stream->underruns(), 0u) << track->name;
        audio.StopMusic();
    }
}
