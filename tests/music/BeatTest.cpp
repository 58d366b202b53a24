// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "MusicFixture.h"
#include "music/AudioVis.h"
#include "music/CameraBeat.h"
#include "music/ImageBeat.h"
#include "music/ParamCube.h"

using namespace musictest;
using game::AudioManager;
using game::CameraBeat;
using game::ImageBeat;

namespace {

// The splash scene also carries a camera pulse and an image pulse.
struct BeatWorld : MusicWorld {
    // Both are set when the scene callback below runs, so tests read them only after start().
    engine::Ref<CameraBeat> camera;
    engine::Ref<ImageBeat> image;
    BeatWorld() {
        // The callback captures `this`, so a BeatWorld must not be copied or moved before its
        // scene is built.
        extra[0] = [this](engine::Scene& s) {
            auto& eye = s.create("Main Camera");
            eye.add<engine::Camera>().fieldOfView = 60.0f;
            camera = eye.add<CameraBeat>();
            auto& picture = s.create("Picture");
            image = picture.add<ImageBeat>();
            // The ImageBeat test depends on these two values: a limit of 1.5 makes its acceptance
            // margin 1.5 / 6 = 0.25, and a speed of 0.2 makes the first step 1 + 0.5 * 0.2 = 1.1.
            image->MAX_SCALE = 1.5f;
            image->animationSpeed = 0.2f;
        };
    }
};

// Runs one frame of MakeBands with only the top sample set and returns the buffered last band.
// That sample has weight 512 and the band divides by 512, so an input of 1 gives 10.
float lastBand(AudioManager& audio, float sampleValueAt511) {
    std::fill(audio.samples.begin(), audio.samples.end(), 0.0f);
    audio.samples[511] = sampleValueAt511;
    audio.MakeBands();
    return audio.bandsBuffer[15];
}

}  // namespace

TEST(MakeBands, WeightsSamplesAndGivesTheLastBandTheWholeSpectrum) {
    MusicWorld w;
    AudioManager& audio = w.start();
    // Every sample 1: band i averages the weights 32i + 1 .. 32i + 32; the last band
    // averages all 512 weights.
    std::fill(audio.samples.begin(), audio.samples.end(), 1.0f);
    audio.MakeBands();
    // The mean weight of band i is 32i + 16.5, and the result is scaled by 10: 165 for band 0,
    // 4645 for band 14.
    for (int i = 0; i < 15; ++i) {
        EXPECT_FLOAT_EQ(audio.freqBands[i], (32.0f * i + 16.5f) * 10.0f) << i;
    }
    EXPECT_FLOAT_EQ(audio.freqBands[15], 256.5f * 10.0f);
    // One bin: the lowest one reaches the last band too, divided by 512.
    std::fill(audio.samples.begin(), audio.samples.end(), 0.0f);
    // Sample 0 has weight 1, so 51.2 gives 51.2 / 32 * 10 = 16 in band 0 and 51.2 / 512 * 10 = 1
    // in the last band.
    audio.samples[0] = 51.2f;
    audio.MakeBands();
    EXPECT_FLOAT_EQ(audio.freqBands[0], 51.2f / 32.0f * 10.0f);
    EXPECT_FLOAT_EQ(audio.freqBands[15], 1.0f);
    for (int i = 1; i < 15; ++i) EXPECT_EQ(audio.freqBands[i], 0.0f);
    // The top 32 bins feed only the last band: the top bin, weight 512, gives it 10.
    audio.samples[0] = 0.0f;
    audio.samples[511] = 1.0f;
    audio.MakeBands();
    for (int i = 0; i < 15; ++i) EXPECT_EQ(audio.freqBands[i], 0.0f);
    EXPECT_FLOAT_EQ(audio.freqBands[15], 10.0f);
}

TEST(MakeBands, TheBufferFallsWithAGrowingStep) {
    MusicWorld w;
    AudioManager& audio = w.start();
    // The falls are 0.005, 0.006 and 0.0072, each 1.2 times the one before.
    const float expected[] = {10.0f, 9.995f, 9.989f, 9.9818f};
    EXPECT_FLOAT_EQ(lastBand(audio, 1.0f), expected[0]);
    for (int i = 1; i < 4; ++i) EXPECT_NEAR(lastBand(audio, 0.0f), expected[i], 1e-5f) << i;
    int frames = 4;
    // The frame limit ends the loop even if the buffer never reaches zero.
    while (audio.bandsBuffer[15] > 0.0f && frames < 100) {
        lastBand(audio, 0.0f);
        ++frames;
    }
    // After n falls the buffer has lost 0.025 * (1.2^n - 1), which passes 10 at n = 33. The call
    // that set the peak is counted too, which the tolerance of 1 allows for.
    EXPECT_NEAR(frames, 33, 1);
    // Silence from then on: 0 is not above 0, so the buffer dips and comes back each frame.
    for (int i = 0; i < 3; ++i) lastBand(audio, 0.0f);
    // Two calls in a row cover one dip and one return. Taking min and max makes the check
    // independent of which comes first.
    for (int i = 0; i < 6; ++i) {
        const float a = lastBand(audio, 0.0f);
        const float b = lastBand(audio, 0.0f);
        EXPECT_EQ(std::min(a, b), -0.005f);
        EXPECT_EQ(std::max(a, b), 0.0f);
    }
}

TEST(Beats, ThresholdsDecideWhichPulsesAreStruck) {
    struct Case {
        float beat;
        bool camera;
        bool image;
    };
    // The values sit on and just above each limit, showing that both comparisons are strict: 1.75
    // does not strike the camera and 3.0 does not strike the image.
    for (const Case& c : {Case{1.75f, false, false}, Case{1.76f, true, false},
                          Case{3.0f, true, false}, Case{3.01f, true, true}}) {
        // A new world for each case, so no pulse from the previous one is still running.
        BeatWorld w;
        AudioManager& audio = w.start();
        // If the manager pointed at other pulses, the cases that expect no strike would pass
        // without testing anything.
        ASSERT_EQ(audio.cameraBeat.get(), w.camera.get());
        ASSERT_EQ(audio.imageBeat.get(), w.image.get());
        // Sets the band directly, so the strike rule is tested apart from MakeBands.
        audio.bandsBuffer[15] = c.beat;
        audio.StrikeBeats();
        EXPECT_EQ(w.camera->targetFieldOfView != 60.0f, c.camera) << c.beat;
        if (c.camera) {
            EXPECT_FLOAT_EQ(w.camera->targetFieldOfView, 60.0f + 3.0f * c.beat);
        }
        EXPECT_EQ(!w.image->atOrigin, c.image) << c.beat;
        if (c.image) {
            EXPECT_FLOAT_EQ(w.image->targetScale, c.beat * 0.36f);
        }
    }
}

TEST(Beats, NoCameraPulseSilencesBothPulses) {
    BeatWorld w;
    AudioManager& audio = w.start();
    w.engine->destroyImmediate(*w.engine->find("Main Camera"));
    // 5 is above both limits, so only the missing camera pulse can keep the image at rest.
    audio.bandsBuffer[15] = 5.0f;
    audio.StrikeBeats();
    EXPECT_TRUE(w.image->atOrigin);
}

TEST(Beats, PausedMusicFreezesTheBands) {
    BeatWorld w;
    AudioManager& audio = w.start();
    audio.PlayRandomInternalMusic();
    w.step(10);
    EXPECT_GT(audio.bandsBuffer[0], 0.0f);
    audio.PauseMusic();
    // A copy, so later changes to the buffer can't alter what it is compared with.
    const auto frozen = audio.bandsBuffer;
    const float fov = w.camera->camera->fieldOfView;
    w.step(30);
    EXPECT_EQ(audio.bandsBuffer, frozen);
    audio.StopMusic();
    w.step(5);
    EXPECT_EQ(audio.bandsBuffer, frozen);
    // With the bands frozen no new pulse may widen the view; it can only hold or fall back.
    EXPECT_LE(w.camera->camera->fieldOfView, fov);
}

TEST(CameraBeat, AcceptsABeatAtRestOrOneClearlyWider) {
    BeatWorld w;
    w.start();
    CameraBeat& beat = *w.camera;
    engine::Camera& cam = *beat.camera;
    // The target is the resting view plus three times the beat: 60 + 3 * 2 = 66.
    beat.Beat(2.0f);
    EXPECT_FLOAT_EQ(beat.targetFieldOfView, 66.0f);
    w.step(2);
    ASSERT_GT(cam.fieldOfView, 60.0f);
    beat.Beat(2.0f);
    EXPECT_FLOAT_EQ(beat.targetFieldOfView, 66.0f);
    // 90 is at least 10 above where the camera is now.
    beat.Beat(10.0f);
    EXPECT_FLOAT_EQ(beat.targetFieldOfView, 90.0f);
    w.step(40);
    // Within 10 of the current view: refused.
    ASSERT_GT(cam.fieldOfView, 81.0f);
    beat.Beat(10.0f);
    // This needs the target to have left 90 already within the 40 steps; accepting the beat would
    // set it to 90 again.
    EXPECT_NE(beat.targetFieldOfView, 90.0f);
    // Time scale does not slow the pulse.
    w.engine->time().timeScale = 0.0f;
    // Waits for exactly 60, so the pulse has to land on the resting value rather than only
    // approach it. The limit of 300 frames stops the loop if it doesn't.
    for (int i = 0; i < 300 && cam.fieldOfView != 60.0f; ++i) w.step(1);
    EXPECT_EQ(cam.fieldOfView, 60.0f);
    EXPECT_EQ(beat.targetFieldOfView, 60.0f);
}

TEST(CameraBeat, ANegativeBeatNarrowsThenReturns) {
    BeatWorld w;
    w.start();
    CameraBeat& beat = *w.camera;
    engine::Camera& cam = *beat.camera;
    beat.Beat(-5.0f);
    EXPECT_FLOAT_EQ(beat.targetFieldOfView, 45.0f);
    float lowest = 60.0f;
    // The view starts at 60, so without the i > 0 test the loop would end before its first step.
    for (int i = 0; i < 300 && !(i > 0 && cam.fieldOfView == 60.0f); ++i) {
        w.step(1);
        lowest = std::min(lowest, cam.fieldOfView);
    }
    EXPECT_FLOAT_EQ(lowest, 45.0f);
    EXPECT_EQ(cam.fieldOfView, 60.0f);
}

TEST(ImageBeat, AtRestTakesAnyScaleWhileMovingOnlyAClearlyBiggerOne) {
    BeatWorld w;
    w.start();
    ImageBeat& img = *w.image;
    engine::Object& picture = *w.engine->find("Picture");
    // A request of 9 is cut to MAX_SCALE.
    img.Beat(9.0f);
    EXPECT_FLOAT_EQ(img.targetScale, 1.5f);
    EXPECT_FALSE(img.atOrigin);
    w.step(1);
    EXPECT_FLOAT_EQ(picture.localScale().x, 1.1f);
    EXPECT_FLOAT_EQ(picture.localScale().y, 1.1f);
    EXPECT_FLOAT_EQ(picture.localScale().z, 1.0f);
    // 1.3 is less than MAX_SCALE / 6 = 0.25 above 1.1: refused; 1.36 is taken.
    img.Beat(1.3f);
    EXPECT_FLOAT_EQ(img.targetScale, 1.5f);
    img.Beat(1.36f);
    EXPECT_FLOAT_EQ(img.targetScale, 1.36f);
    // On the way back it covers half the fraction a frame.
    for (int i = 0; i < 200 && img.targetScale != img.originalScale; ++i) w.step(1);
    const float back = picture.localScale().x;
    // The return moves 0.2 / 2 = 0.1 of the remaining distance in one frame.
    w.step(1);
    EXPECT_FLOAT_EQ(picture.localScale().x, back + (1.0f - back) * 0.1f);
    for (int i = 0; i < 200 && !img.atOrigin; ++i) w.step(1);
    EXPECT_TRUE(img.atOrigin);
    // atOrigin is set once the scale is close to 1, not exactly on it, hence the wide tolerance.
    EXPECT_NEAR(picture.localScale().x, 1.0f, 0.1f);
    // Only 0.05 above the original scale, far less than the 0.25 needed while moving, yet taken
    // because the picture is at rest.
    img.Beat(1.05f);
    EXPECT_FLOAT_EQ(img.targetScale, 1.05f);
}

TEST(Beats, ReducedMotionStrikesNeitherPulseAndLetsARunningOneReturn) {
    BeatWorld w;
    w.start();
    engine::Camera& cam = *w.camera->camera;
    engine::Object& picture = *w.engine->find("Picture");
    // Both pulses start before the setting is turned on, so the test also covers pulses already
    // under way.
    w.camera->Beat(5.0f);
    w.image->Beat(1.4f);
    w.step(2);
    ASSERT_GT(cam.fieldOfView, 60.0f);
    w.engine->settings().setInt("ReducedMotion", 1);
    // Beats that would normally be accepted arrive on every frame; if one got through, the camera
    // or the picture would not be back at rest at the end.
    for (int i = 0; i < 300; ++i) {
        w.camera->Beat(10.0f);
        w.image->Beat(1.5f);
        w.step(1);
    }
    EXPECT_EQ(cam.fieldOfView, 60.0f);
    EXPECT_TRUE(w.image->atOrigin);
    EXPECT_NEAR(picture.localScale().x, 1.0f, 0.1f);
    EXPECT_FLOAT_EQ(w.image->targetScale, 1.0f);
}

TEST(AudioVis, RingsSixteenBarsAroundThePlayer) {
    MusicWorld w;
    w.extra[0] = [](engine::Scene& s) {
        auto& player = s.create("Car");
        player.setTag("Player");
        player.setPosition({2.0f, 0.5f, 3.0f});
        auto& bar = s.createTemplate("Bar");
        bar.add<game::ParamCube>();
        auto& ring = s.create("Ring");
        ring.setPosition({2.0f, 0.0f, 3.0f});
        ring.add<game::AudioVis>().cube = &bar;
    };
    AudioManager& audio = w.start();
    engine::Object& ring = *w.engine->find("Ring");
    ASSERT_EQ(ring.childCount(), 16u);
    for (std::size_t i = 0; i < 16; ++i) {
        engine::Object& bar = ring.child(i);
        EXPECT_EQ(bar.get<game::ParamCube>()->band, static_cast<int>(i));
        // Bar i sits 1 unit from the centre, (22 i - 330) degrees round from bar 15.
        const glm::vec3 offset = bar.position() - ring.position();
        EXPECT_NEAR(glm::length(glm::vec2(offset.x, offset.z)), 1.0f, 1e-4f);
        // Measured from +z towards +x. Bar 15 is at 22 * 15 - 330 = 0 degrees and bar 0 at -330,
        // which is the same direction as 30.
        const float angle = glm::degrees(std::atan2(offset.x, offset.z));
        const float expected = 22.0f * static_cast<float>(i) - 330.0f;
        // remainder() folds the difference into -180 to 180, so 30 against -330 counts as 0 and
        // not 360.
        EXPECT_NEAR(std::remainder(angle - expected, 360.0f), 0.0f, 0.01f) << i;
    }
    // Bars follow the buffered bands, capped at 40, negative allowed.
    audio.bandsBuffer[3] = 5.0f;
    audio.bandsBuffer[4] = 30.0f;
    audio.bandsBuffer[5] = -0.005f;
    w.step(1);
    // A bar's height is twice its band: 5 gives 10, 30 would give 60 but is held at 40, and -0.005
    // gives -0.01.
    EXPECT_FLOAT_EQ(ring.child(3).localScale().y, 10.0f);
    EXPECT_FLOAT_EQ(ring.child(4).localScale().y, 40.0f);
    EXPECT_FLOAT_EQ(ring.child(5).localScale().y, -0.01f);
    // The ring follows the car along the road, keeping its height.
    w.engine->findWithTag("Player")->setPosition({-1.0f, 0.5f, 7.0f});
    w.step(2);
    // x and z come from the car, while y stays at the ring's own 0 although the car is at 0.5.
    EXPECT_EQ(ring.position(), glm::vec3(-1.0f, 0.0f, 7.0f));
}
