// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "MusicFixture.h"
#include "engine/audio/AudioSystem.h"
#include "music/TempAudioPlayer.h"

using namespace musictest;
using game::AudioManager;

namespace {

// Keeps the order of the list, so callers check the sorting together with the names.
std::vector<std::string> names(const AudioManager::SoundList& list) {
    std::vector<std::string> out;
    for (const auto& s : list) out.push_back(s->name);
    return out;
}

// The reference points into a record the manager's list holds, so it is good only as long as that
// record is.
const AudioManager::Sound& effect(const AudioManager& audio, const std::string& name) {
    for (const auto& s : audio.soundEffectsList)
        if (s->name == name) return *s;
    // Throwing ends the test with the missing name, where returning a reference would need a
    // record that does not exist.
    throw std::runtime_error("no effect " + name);
}

// Compares the records themselves and not their names. This is how the tests tell a built-in track
// from one loaded from a folder, which is not in this list.
bool inMusicList(const AudioManager& audio) {
    return std::find(audio.musicList.begin(), audio.musicList.end(), audio.currentMusic) !=
           audio.musicList.end();
}

// Waits a while before loading, like a slow disk; a negative delay never loads.
class SlowLoader : public AudioManager {
    ENGINE_COMPONENT(SlowLoader)

public:
    double delay = 0.0;
    // Delays the real loader and then hands over to it, so everything after the wait is the normal
    // path. The list comes as a weak pointer, so a load that is still waiting does not keep the
    // list alive.
    engine::Routine LoadAudioFileIntoList(std::string path, int n, float volume,
                                          std::weak_ptr<SoundList> list) override {
        // The condition never becomes true, so the routine stays here and the lines below are not
        // reached.
        if (delay < 0.0) co_await engine::waitUntil([] { return false; });
        co_await engine::wait(delay);
        co_await AudioManager::LoadAudioFileIntoList(std::move(path), n, volume, list);
    }
};

}  // namespace

TEST(AudioManagerLoading, BuildsRecordsWithVoicesAndVolumes) {
    MusicWorld w;
    // Must exist before start(), since the warning checked at the end is given while the files are
    // loaded.
    LogCapture log;
    AudioManager& audio = w.start();
    EXPECT_EQ(names(audio.musicList), (std::vector<std::string>{"Track A", "Track B"}));
    // File-name order; everything before the suffix is the name, a trailing space too.
    EXPECT_EQ(names(audio.soundEffectsList),
              (std::vector<std::string>{"Click", "Drum ", "Drum", "Odd"}));
    struct Case {
        std::string name;
        float volume;
    };
    // "Drum" and "Drum " differ in volume, which shows that the two files were not merged into one
    // record. Odd has a volume mark that cannot be read and falls back to 1.
    for (const Case& c :
         std::vector<Case>{{"Click", 1.0f}, {"Drum", 0.5f}, {"Drum ", 0.25f}, {"Odd", 1.0f}}) {
        const auto& sound = effect(audio, c.name);
        ASSERT_EQ(sound.sources.size(), 3u) << c.name;
        for (const auto& v : sound.sources) {
            EXPECT_FLOAT_EQ(v->volume(), c.volume) << c.name;
            EXPECT_EQ(v->clip(), sound.clip);
            EXPECT_EQ(v->bus(), AudioManager::kEffectsBus);
        }
    }
    for (const auto& track : audio.musicList) {
        ASSERT_EQ(track->sources.size(), 1u);
        EXPECT_FLOAT_EQ(track->sources[0]->volume(), 0.625f);
        EXPECT_EQ(track->sources[0]->bus(), AudioManager::kMusicBus);
    }
    // Exactly one warning, so the well-formed names must load silently.
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("Odd(v-loud)"), std::string::npos);
    EXPECT_EQ(audio.bandsBuffer, std::vector<float>(16, 0.0f));
    EXPECT_EQ(audio.bufferDecrease, std::vector<float>(16, 0.0f));
}

TEST(AudioManagerLoading, OneServiceSurvivesAndASecondRemovesItself) {
    MusicWorld w;
    // The hook adds a second manager to scene 1, as happens when a scene that carries its own is
    // opened while the first lives on.
    w.extra[1] = [](engine::Scene& s) { s.create("Second Audio").add<AudioManager>(); };
    AudioManager& audio = w.start();
    audio.PlayRandomInternalMusic();
    w.load(1);
    // Removed objects go at the end of a frame, so one step is needed before the second one can be
    // looked for.
    w.step(1);
    EXPECT_EQ(AudioManager::instance.get(), &audio);
    EXPECT_EQ(w.engine->find("Second Audio"), nullptr);
    EXPECT_EQ(w.engine->findAll<AudioManager>().size(), 1u);
    // The music began before the scene change, so this also shows that the change did not
    // interrupt it.
    EXPECT_TRUE(audio.isPlaying());
}

TEST(AudioManagerEffects, FourPlaysWithinTheLengthReuseTheFirstVoice) {
    MusicWorld w;
    AudioManager& audio = w.start();
    const auto& click = effect(audio, "Click");
    for (int i = 0; i < 3; ++i) {
        // Each play gets its own pitch, 1.0, 1.1 and 1.2, to show which voice took it, and three
        // frames between them give the voices different positions.
        audio.PlaySoundEffect("Click", 1.0f + 0.1f * static_cast<float>(i));
        w.step(3);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(click.sources[i]->isPlaying()) << i;
        EXPECT_FLOAT_EQ(click.sources[i]->pitch(), 1.0f + 0.1f * static_cast<float>(i));
    }
    // Remembered so that the fourth play can be shown to restart voice 0 and leave the others
    // where they were.
    const double third = click.sources[2]->time();
    audio.PlaySoundEffect("Click");
    EXPECT_EQ(click.sources[0]->time(), 0.0);
    // The pitch returns to 1 as well: a reused voice must not keep the one from its earlier play.
    EXPECT_FLOAT_EQ(click.sources[0]->pitch(), 1.0f);
    EXPECT_TRUE(click.sources[0]->isPlaying());
    EXPECT_DOUBLE_EQ(click.sources[2]->time(), third);
    // Once the sound has ended its voices are free again, first one first.
    w.step(40);
    audio.PlaySoundEffect("Click");
    w.step(1);
    EXPECT_TRUE(click.sources[0]->isPlaying());
    EXPECT_FALSE(click.sources[1]->isPlaying());
}

TEST(AudioManagerEffects, NamesMustMatchExactly) {
    MusicWorld w;
    AudioManager& audio = w.start();
    for (const char* wrong : {"click", "Click ", "CLICK", " Click", "Drum  "}) {
        // Made anew for each name, so exactly one warning per wrong name can be asserted.
        LogCapture log;
        audio.PlaySoundEffect(wrong);
        ASSERT_EQ(log.warnings.size(), 1u) << wrong;
        EXPECT_EQ(log.warnings[0], std::string("Sound effect: ") + wrong + " was not found!");
    }
    // A frame passes first, so that a voice started by mistake would have had time to show.
    w.step(1);
    for (const auto& s : audio.soundEffectsList)
        for (const auto& v : s->sources) EXPECT_FALSE(v->isPlaying()) << s->name;
    // "Drum " and "Drum" are two records.
    audio.PlaySoundEffect("Drum ");
    EXPECT_TRUE(effect(audio, "Drum ").sources[0]->isPlaying());
    EXPECT_FALSE(effect(audio, "Drum").sources[0]->isPlaying());
}

TEST(AudioManagerMusic, ControlsWithoutATrackDoNothing) {
    MusicWorld w;
    AudioManager& audio = w.start();
    // With no current track the pitch is dropped and not stored for later, which is why getPitch()
    // still gives 1 below.
    audio.setPitch(1.5f);
    audio.PauseMusic();
    audio.ResumeMusic();
    audio.StopMusic();
    EXPECT_FLOAT_EQ(audio.getPitch(), 1.0f);
    EXPECT_FALSE(audio.isPlaying());
    for (const auto& t : audio.musicList) {
        EXPECT_FLOAT_EQ(t->sources[0]->pitch(), 1.0f);
        EXPECT_FALSE(t->sources[0]->isPlaying());
    }
}

TEST(AudioManagerMusic, FilesDecodeInTheBackgroundAndABrokenOneIsNeverPlayed) {
    MusicWorld w;
    // The broken files must be written before start(), which is when the folders are listed.
    std::ofstream(w.dir / "Music" / "Broken.ogg") << "not a track";
    std::ofstream(w.dir / "Sounds" / "Crackle.wav") << "not a sound";
    LogCapture log;
    AudioManager& audio = w.start();
    // Listed at once, before any decode has been joined.
    EXPECT_EQ(names(audio.musicList), (std::vector<std::string>{"Broken", "Track A", "Track B"}));
    // Twenty draws give the random choice many chances to land on the broken file. Even then a
    // playable track has to be running when the call returns.
    for (int i = 0; i < 20; ++i) {
        audio.PlayRandomInternalMusic();
        ASSERT_TRUE(audio.isPlaying()) << i;
        EXPECT_NE(audio.currentMusic->name, "Broken");
        EXPECT_TRUE(audio.currentMusic->clip);
    }
    EXPECT_EQ(names(audio.musicList), (std::vector<std::string>{"Track A", "Track B"}));
    // The first warning is the one about Odd's volume from loading, so the broken track accounts
    // for only one.
    ASSERT_EQ(log.warnings.size(), 2u);
    EXPECT_NE(log.warnings[1].find("Broken.ogg"), std::string::npos);

    // An effect plays at once, decoded or not yet; a broken one goes with one warning.
    audio.PlaySoundEffect("Click");
    EXPECT_TRUE(effect(audio, "Click").sources[0]->isPlaying());
    audio.PlaySoundEffect("Crackle");
    // The first call finds the file undecodable and drops its record; the second no longer finds a
    // record, hence the different message.
    audio.PlaySoundEffect("Crackle");
    ASSERT_EQ(log.warnings.size(), 4u);
    EXPECT_NE(log.warnings[2].find("Crackle.wav"), std::string::npos);
    EXPECT_EQ(log.warnings[3], "Sound effect: Crackle was not found!");
}

TEST(AudioManagerMusic, PitchPauseAndResumeActOnTheCurrentTrack) {
    MusicWorld w;
    AudioManager& audio = w.start();
    audio.PlayRandomInternalMusic();
    ASSERT_TRUE(audio.currentMusic);
    auto* voice = audio.musicVoice();
    // Random built-in tracks start at 0.1 s and not at 0, which the position checks below count
    // on.
    EXPECT_NEAR(voice->time(), 0.1, 1e-9);
    audio.setPitch(1.5f);
    EXPECT_FLOAT_EQ(audio.getPitch(), 1.5f);
    w.step(6);
    // Six frames are 0.1 s; at pitch 1.5 the voice moves 0.15 s, from 0.1 to 0.25.
    EXPECT_NEAR(voice->time(), 0.25, 0.002);
    audio.PauseMusic();
    EXPECT_FALSE(audio.isPlaying());
    w.step(30);
    EXPECT_NEAR(voice->time(), 0.25, 0.002);
    audio.ResumeMusic();
    EXPECT_TRUE(audio.isPlaying());
    audio.ResetPitches();
    EXPECT_FLOAT_EQ(audio.getPitch(), 1.0f);
}

TEST(AudioManagerMusic, PlayRandomMusicWithoutAFolderStartsABuiltInTrack) {
    MusicWorld w;
    AudioManager& audio = w.start();
    audio.startRoutine(audio.PlayRandomMusic());
    // Checked without a step: with no folder tracks the routine reaches its choice within
    // startRoutine itself.
    ASSERT_TRUE(audio.currentMusic);
    EXPECT_TRUE(inMusicList(audio));
    EXPECT_TRUE(audio.isPlaying());
    EXPECT_NEAR(audio.musicVoice()->time(), 0.1, 1e-9);
    engine::Object& title = *w.engine->find("AudioTitle");
    EXPECT_EQ(title.localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(title.get<engine::TextLabel>()->text(), audio.currentMusic->name);
}

// A four-second tone playing as the level's music, its progress fill empty.
AudioManager& playLongTone(MusicWorld& w) {
    w.writeClip("Music/Long.wav", tone(4.0, 200.0));
    w.extra[0] = [](engine::Scene& s) { s.create("Background").add<engine::UiImage>(); };
    AudioManager& audio = w.start();
    auto* fill = w.engine->find("Background")->get<engine::UiImage>();
    fill->setFillAmount(0.0f);
    audio.audioTextureBackground = fill;
    // "Long" sorts before "Track A", which makes it the first in the list.
    audio.currentMusic = audio.musicList[0];
    // Played directly on the voice, so it starts at 0 and the expected fill needs no 0.1 s added.
    audio.musicVoice()->play();
    return audio;
}

TEST(AudioManagerMusic, TheProgressFillMovesOncePerSecondWhilePlaying) {
    MusicWorld w;
    AudioManager& audio = playLongTone(w);
    ASSERT_EQ(audio.currentMusic->name, "Long");
    engine::UiImage* fill = audio.audioTextureBackground.get();
    w.step(60);
    EXPECT_EQ(fill->fillAmount(), 0.0f);
    w.step(1);
    // The fill is position over length. The first change comes on frame 61, giving 1.017 / 4 =
    // 0.254, and the next on frame 122, giving 0.508.
    EXPECT_NEAR(fill->fillAmount(), (61.0 / 60.0) / 4.0, 0.01);
    w.step(59);
    EXPECT_NEAR(fill->fillAmount(), (61.0 / 60.0) / 4.0, 0.01);
    w.step(2);
    EXPECT_NEAR(fill->fillAmount(), (122.0 / 60.0) / 4.0, 0.01);
    audio.PauseMusic();
    const float paused = fill->fillAmount();
    w.step(120);
    EXPECT_EQ(fill->fillAmount(), paused);
}

// The fill follows game time: in slow motion it moves once per second of the game's clock,
// and the limit for a folder track is three seconds of game time, which a pause holds.
TEST(AudioManagerMusic, TheFillAndTheFolderWaitCountGameTime) {
    {
        MusicWorld w;
        AudioManager& audio = playLongTone(w);
        engine::UiImage* fill = audio.audioTextureBackground.get();
        w.engine->time().timeScale = 0.5f;
        // At half speed 119 frames are 0.99 s of game time, just short of the first change; two
        // more bring it to 1.008 s.
        w.step(119);
        EXPECT_EQ(fill->fillAmount(), 0.0f);
        w.step(2);
        // The voice itself is not slowed by the time scale: after 121 frames it stands at 2.017 s,
        // so the fill jumps to 0.504 and not to half of that.
        EXPECT_NEAR(fill->fillAmount(), (121.0 / 60.0) / 4.0, 0.01);
    }
    MusicWorld w;
    w.writeClip("Mine.ogg", tone(2.0, 440.0));
    w.addService = [](engine::Object& o) -> AudioManager& {
        auto& never = o.add<SlowLoader>();
        never.delay = -1.0;
        return never;
    };
    AudioManager& audio = w.start();
    audio.externalMusicList = {(w.dir / "Mine.ogg").string()};
    audio.startRoutine(audio.PlayRandomMusic());
    w.engine->time().timeScale = 0.0f;
    // 300 frames would be five seconds, well over the limit, if paused time counted.
    w.step(300);
    EXPECT_FALSE(audio.currentMusic) << "five seconds paused are no time waited";
    w.engine->time().timeScale = 1.0f;
    // 170 frames are 2.83 s and the next 20 bring the total to 3.17 s, so the two checks stand on
    // either side of the three-second limit.
    w.step(170);
    EXPECT_FALSE(audio.currentMusic);
    w.step(20);
    ASSERT_TRUE(audio.currentMusic);
    // The folder track did not arrive, so the choice falls back to a built-in one.
    EXPECT_TRUE(inMusicList(audio));
}

// A new random built-in track starts while the one before plays on: the caller stops it
// when it means to.
TEST(AudioManagerMusic, PlayRandomInternalMusicLeavesThePreviousTrackPlaying) {
    MusicWorld w;
    AudioManager& audio = w.start();
    ASSERT_GE(audio.musicList.size(), 2u);
    audio.PlayRandomInternalMusic();
    const auto first = audio.currentMusic;
    // A random draw may give the same track again, so it is repeated until another comes up, with
    // a bound so that a stuck choice fails instead of looping for ever.
    for (int i = 0; i < 50 && audio.currentMusic == first; ++i) audio.PlayRandomInternalMusic();
    ASSERT_NE(audio.currentMusic, first);
    w.step(1);
    EXPECT_TRUE(first->sources[0]->isPlaying());
    EXPECT_TRUE(audio.isPlaying());
}

TEST(AudioManagerMusic, PlayRandomMusicWaitsThreeSecondsForAFolderTrack) {
    struct Case {
        const char* label;
        double delay;
        const char* file;
        bool external;
        bool failsAtOnce;  // a file that does not decode ends the wait
    };
    // The cases cover a file that arrives in time, one that is too late, one that never arrives
    // and one that cannot be decoded. Only the first may end with the folder track.
    for (const Case& c : {Case{"ready after 1 s", 1.0, "Mine.ogg", true, false},
                          Case{"ready after 4 s", 4.0, "Mine.ogg", false, false},
                          Case{"never ready", -1.0, "Mine.ogg", false, false},
                          Case{"not audio", 0.0, "notes.txt", false, true}}) {
        MusicWorld w;
        w.writeClip("Mine.ogg", tone(2.0, 440.0));
        std::ofstream(w.dir / "notes.txt") << "not a song";
        w.addService = [&](engine::Object& o) -> AudioManager& {
            auto& slow = o.add<SlowLoader>();
            slow.delay = c.delay;
            return slow;
        };
        AudioManager& audio = w.start();
        audio.externalMusicList = {(w.dir / c.file).string()};
        // A built-in track is playing beforehand, so the checks after the next call show that
        // PlayRandomMusic stops it.
        audio.PlayRandomInternalMusic();
        audio.startRoutine(audio.PlayRandomMusic());
        // The old track is stopped and nothing plays while the file is awaited.
        EXPECT_FALSE(audio.currentMusic) << c.label;
        EXPECT_FALSE(audio.isPlaying()) << c.label;
        if (c.external) {
            // The file is asked for at 1 s of game time and arrives well before 3 s.
            w.stepSlowly(1.05);
            w.settle([&] { return audio.currentMusic != nullptr; }, 10.0);
            // A start before 1.2 s shows that the track begins on arrival and does not wait for
            // the limit.
            EXPECT_LT(w.engine->time().time, 1.2) << c.label;
        } else if (c.failsAtOnce) {
            w.settle([&] { return audio.currentMusic != nullptr; }, 10.0);
            // A failed decode has to end the wait early, long before three seconds have gone by.
            EXPECT_LT(w.engine->time().time, 0.1) << c.label;
        } else {
            // 2.9 s is still inside the limit and the further 0.3 s pass it, so the fallback must
            // start in between.
            w.stepSlowly(2.9);
            EXPECT_FALSE(audio.currentMusic) << c.label;
            w.stepSlowly(0.3);
        }
        ASSERT_TRUE(audio.currentMusic) << c.label;
        EXPECT_EQ(inMusicList(audio), !c.external) << c.label;
        EXPECT_TRUE(audio.isPlaying()) << c.label;
        if (c.external) {
            EXPECT_EQ(audio.currentMusic->name, "Mine");
        }
        // A load that lands after the limit leaves no voice behind.
        w.stepSlowly(2.0);
        // The condition is never met, so settle uses its whole allowance and gives background work
        // time to finish.
        w.settle([] { return false; }, 0.3);
        // Two music tracks with one voice each and four effects with three make 14; only a folder
        // track that is in use adds one.
        EXPECT_EQ(w.engine->find("Audio Service")->getAll<engine::AudioVoice>().size(),
                  2u + 4u * 3u + (c.external ? 1u : 0u))
            << c.label;
    }
}

TEST(AudioManagerMusic, StopMusicKeepsBuiltInTracksAndFreesFolderTracks) {
    MusicWorld w;
    w.writeClip("Mine.flac", tone(2.0, 440.0));
    AudioManager& audio = w.start();
    audio.PlayRandomInternalMusic();
    // Holds on to the record, since currentMusic is cleared by StopMusic and the record has to be
    // examined afterwards.
    auto builtIn = audio.currentMusic;
    audio.StopMusic();
    EXPECT_FALSE(audio.currentMusic);
    EXPECT_TRUE(builtIn->sources[0]);
    EXPECT_TRUE(builtIn->clip);
    EXPECT_FALSE(builtIn->sources[0]->isPlaying());
    EXPECT_EQ(builtIn->sources[0]->time(), 0.0);

    audio.externalMusicList = {(w.dir / "Mine.flac").string()};
    audio.startRoutine(audio.PlayRandomMusic());
    w.settle([&] { return audio.currentMusic != nullptr; }, 10.0);
    ASSERT_TRUE(audio.currentMusic);
    auto mine = audio.currentMusic;
    // This reference turns empty when the component is removed, so it can tell that the voice is
    // really gone.
    engine::Ref<engine::AudioVoice> voice = mine->sources[0];
    audio.setPitch(1.5f);
    audio.ResetPitches();
    // ResetPitches leaves a folder track at its pitch, unlike a built-in one, which returns to 1.
    EXPECT_FLOAT_EQ(audio.getPitch(), 1.5f);
    audio.StopMusic();
    w.step(1);  // removed components go at the end of the frame
    EXPECT_FALSE(voice);
    // The record is still held by `mine`, so an empty clip shows that StopMusic released the sound
    // itself.
    EXPECT_FALSE(mine->clip);
    EXPECT_FALSE(audio.currentMusic);
}

TEST(AudioManagerMusic, AnEndedTrackIsFollowedInTheMenuAndRepeatedElsewhere) {
    // Scene 1 is the menu, where another draw follows an ended track; scene 2 stands for the other
    // scenes, where the same track plays again.
    for (int scene : {1, 2}) {
        MusicWorld w;
        AudioManager& audio = w.start();
        w.load(scene);
        audio.PlayRandomInternalMusic();
        std::vector<std::string> started;
        bool sawRestartFromZero = false;
        auto last = audio.currentMusic;
        double lastTime = audio.musicVoice()->time();
        for (int f = 0; f < 60 * 5; ++f) {
            w.step(1);
            ASSERT_TRUE(audio.currentMusic);
            const double t = audio.musicVoice()->time();
            // Checked on every frame, so not even one frame of silence is allowed between the end
            // of a track and the next start.
            EXPECT_TRUE(audio.isPlaying()) << "scene " << scene << " frame " << f;
            // Within a track the position only grows, so a smaller value than in the frame before
            // means that a new start has happened.
            if (t < lastTime) {
                started.push_back(audio.currentMusic->name);
                // The menu starts a track at 0.1 s; other scenes replay from 0.
                if (scene == 2) {
                    EXPECT_EQ(audio.currentMusic, last);
                    // A frame is 1/60 s, about 0.017, so a replay from 0 is seen below 0.02, well
                    // apart from the menu's 0.1.
                    sawRestartFromZero = t < 0.02;
                } else {
                    EXPECT_NEAR(t, 0.1, 1e-9);
                }
            }
            last = audio.currentMusic;
            lastTime = t;
        }
        // The five seconds must hold several starts, or the checks inside the branch above would
        // hardly have been exercised.
        EXPECT_GE(started.size(), 4u) << scene;
        if (scene == 2) {
            EXPECT_TRUE(sawRestartFromZero);
        }
    }
}

TEST(AudioManagerMusic, VolumeSettingsScaleTheBuses) {
    MusicWorld w;
    AudioManager& audio = w.start();
    auto& mixer = w.engine->service<engine::AudioSystem>().mixer();
    // The bus volumes are read after a frame has run, here to show that without any settings both
    // stand at full volume.
    w.step(1);
    EXPECT_FLOAT_EQ(mixer.busVolume(AudioManager::kMusicBus), 1.0f);
    EXPECT_FLOAT_EQ(mixer.busVolume(AudioManager::kEffectsBus), 1.0f);
    w.engine->settings().setFloat("MusicVolume", 0.3f);
    w.engine->settings().setFloat("EffectsVolume", 0.0f);
    // The new settings take effect in the next frame, with no call to the manager.
    w.step(1);
    EXPECT_FLOAT_EQ(mixer.busVolume(AudioManager::kMusicBus), 0.3f);
    EXPECT_FLOAT_EQ(mixer.busVolume(AudioManager::kEffectsBus), 0.0f);
    // The clip volumes stay as loaded; the buses apply on top.
    EXPECT_FLOAT_EQ(audio.musicList[0]->sources[0]->volume(), 0.625f);
}

TEST(TempAudioPlayer, StartsABuiltInTrackWhenItsSceneOpens) {
    MusicWorld w;
    w.extra[1] = [](engine::Scene& s) { s.create("Music Starter").add<game::TempAudioPlayer>(); };
    AudioManager& audio = w.start();
    // Opening the first scene plays nothing by itself, so the music below comes from the component
    // in scene 1.
    EXPECT_FALSE(audio.isPlaying());
    w.engine->loadScene(1);
    // One frame is enough for the requested scene to open and for its component to start the
    // music.
    w.step(1);
    ASSERT_TRUE(audio.currentMusic);
    EXPECT_TRUE(inMusicList(audio));
    EXPECT_TRUE(audio.isPlaying());
}
