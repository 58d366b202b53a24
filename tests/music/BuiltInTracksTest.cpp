// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "music/AudioManager.h"
#include "music/CameraBeat.h"
#include "music/ImageBeat.h"

using game::AudioManager;
using game::CameraBeat;
using game::ImageBeat;

// The generated tracks drive every beat reaction in the range its rule expects: the camera
// takes about a beat a second (it starts a pulse once the last has settled, or one clearly
// wider), the picture swells on most bars without swelling non-stop, the fractal line
// reaches its full 10 on the loudest hits and rests low between the beats, and the louder
// beats pass the picture's 3.
TEST(BuiltInTracks, DriveEveryBeatReactionInItsRange) {
    engine::Engine e;
    engine::Ref<CameraBeat> camera;
    engine::Ref<ImageBeat> picture;
    e.registerScene(2, "Game", [&](engine::Scene& s) {
        s.create("Audio Service").add<AudioManager>();
        auto& eye = s.create("Main Camera");
        eye.add<engine::Camera>().fieldOfView = 70.0f;
        camera = eye.add<CameraBeat>();
        auto& cover = s.create("Cover").add<ImageBeat>();
        cover.MAX_SCALE = 1.3f;
        cover.animationSpeed = 0.25f;
        picture = cover;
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
        int swells = 0;
        int full = 0;
        std::vector<float> band;
        float last = camera->targetFieldOfView;
        bool rested = true;
        for (int f = 0; f < frames; ++f) {
            loop.step(1, 1.0f / 60.0f);
            const float target = camera->targetFieldOfView;
            if (target != last && target != camera->originalFieldOfView) ++beats;
            last = target;
            if (rested && !picture->atOrigin) ++swells;
            rested = picture->atOrigin;
            band.push_back(audio.bandsBuffer[15]);
            if (band.back() >= 10.0f) ++full;
        }
        std::sort(band.begin(), band.end());
        const double seconds = frames / 60.0;
        SCOPED_TRACE(track->name);
        EXPECT_GE(beats / seconds, 0.6);
        EXPECT_LE(beats / seconds, 2.0);
        EXPECT_GE(swells / seconds, 0.4);
        EXPECT_LE(swells / seconds, 3.0);
        EXPECT_GT(full, 0);
        EXPECT_LT(full, frames / 20);
        EXPECT_LT(band[band.size() / 2], 2.0f);
        EXPECT_GT(band[band.size() * 9 / 10], 3.0f);
        // Tracks stream, and a headless run at full speed never outruns the decode.
        ASSERT_TRUE(track->clip->stream);
        EXPECT_EQ(track->clip->stream->underruns(), 0u);
        audio.StopMusic();
    }
}
