// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRequest.h"
#include "engine/audio/AudioTags.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/UiImage.h"

namespace game {

class CameraBeat;
class ImageBeat;

// The game's one audio service: loads the built-in sounds and tracks, plays effects by
// name, picks, starts, pauses, stops and re-pitches the music, and turns the playing
// music's spectrum into the bands and beats every visual reads.
class AudioManager : public engine::Behaviour {
    ENGINE_COMPONENT(AudioManager)

public:
    // One loaded sound and the voices ready to play it.
    struct Sound {
        std::shared_ptr<const engine::AudioClip> clip;
        // Bound to `clip` and set to the sound's volume; one for music, three for effects.
        std::vector<engine::Ref<engine::AudioVoice>> sources;
        std::string name;
        // The decode still running for `clip` (built-in sounds load in the background).
        std::shared_ptr<engine::AudioRequest> loading;
    };
    using SoundList = std::vector<std::shared_ptr<Sound>>;

    // Mixer groups that the stored "MusicVolume" and "EffectsVolume" settings scale.
    static constexpr int kMusicBus = 1;
    static constexpr int kEffectsBus = 2;
    static constexpr int kBandCount = 16;
    static constexpr int kSampleCount = 512;

    float defaultSoundVolume = 1.0f;
    float defaultMusicVolume = 0.625f;
    static engine::Ref<AudioManager> instance;
    // Full paths of the files in the player's music folder ("ExternalMusicPath").
    std::vector<std::string> externalMusicList;
    SoundList musicList;
    SoundList soundEffectsList;
    std::shared_ptr<Sound> currentMusic;
    std::vector<float> samples = std::vector<float>(kSampleCount, 0.0f);
    std::vector<float> freqBands = std::vector<float>(kBandCount, 0.0f);
    std::vector<float> bandsBuffer;
    std::vector<float> bufferDecrease;
    engine::Ref<CameraBeat> cameraBeat;
    engine::Ref<ImageBeat> imageBeat;
    engine::Ref<engine::Object> audioTextureObject;
    // The fill behind the cover picture that shows how far the track has played.
    engine::Ref<engine::UiImage> audioTextureBackground;
    float audioTextureBackgroundTimer = 0.0f;

    AudioManager();

    void awake() override;
    void frameStep() override;

    void PlaySoundEffect(const std::string& name) { PlaySoundEffect(name, 1.0f); }
    void PlaySoundEffect(const std::string& name, float pitch);
    // Stops the music and starts a random track, the player's own when there are any (never
    // the one of the level before while the folder holds others); the caller runs the
    // sequence.
    engine::Routine PlayRandomMusic();
    void PlayRandomInternalMusic();
    // Stops the current music and starts the built-in track `pick` picks among them ordered
    // by name: the same track on every machine, whatever the player's own folder holds.
    void PlayChosenTrack(std::uint32_t pick);
    // Stops the music and plays the track at `path`: the built-in one when the path is one of
    // the "Music" asset files, else the file, streamed. Nothing plays (after one warning)
    // when it does not decode; the caller runs the sequence.
    engine::Routine PlayTrackFile(std::string path);
    // Decodes the player's file at `path` into the current music, given up on after
    // kExternalLoadLimit; no current music when it would not decode in time.
    engine::Routine LoadExternalTrack(std::string path);
    void StopMusic();
    void PauseMusic();
    void ResumeMusic();
    bool isPlaying() const;
    void setPitch(float pitch);
    float getPitch() const;
    void ResetPitches();

    // Lists a record for every file of the asset folder `path` at once; each file decodes
    // on a worker thread, and a clip is joined when its sound is first played (waitForClip).
    void LoadResourcesIntoList(const std::string& path, int numberOfSources, float volume,
                               SoundList& list);
    void LoadAudioClipIntoList(std::shared_ptr<const engine::AudioClip> clip, int numberOfSources,
                               float volume, SoundList& list);
    // Gives `sound` its clip, waiting for a decode still running; false (after one warning)
    // when the file did not decode.
    static bool waitForClip(Sound& sound);
    // Rebuilds externalMusicList from the stored folder; a folder that cannot be listed
    // gives an empty list and one warning.
    void LoadExternalMusicPaths();
    // The full paths of the files in `path` and its sub-folders whose names do not contain
    // ".meta" (TrackFolder's scan); nothing (with the reason in `error`) when it cannot be
    // listed.
    static std::vector<std::string> getDirectoryChildrenPaths(const std::string& path,
                                                              std::string* error = nullptr);
    // Opens one of the player's files to stream into a record appended to `list`, then shows its
    // title and cover. A file that does not decode appends an empty record (nullptr), so
    // the caller need not wait out its time limit. The list is held weakly: a load that
    // finishes after everyone stopped waiting for it is dropped and shows nothing.
    virtual engine::Routine LoadAudioFileIntoList(std::string path, int numberOfSources,
                                                  float volume, std::weak_ptr<SoundList> list);
    // The title shown for the file at `path`: its tag title when it has a non-empty one,
    // otherwise its name without the extension, cut to kMaxTitleChars; nothing when its tags
    // cannot be read.
    static std::optional<std::string> TrackTitle(const engine::AudioTags::Info& tags,
                                                 const std::string& path);
    // `text` cut at a character boundary to `most` bytes, with "…" when cut: a title of any
    // length lays out within a frame.
    static constexpr std::size_t kMaxTitleChars = 300;
    static std::string Shortened(std::string text, std::size_t most = kMaxTitleChars);
    // A built-in track's title: its file's name without the volume mark.
    static std::string BuiltInTitle(const std::filesystem::path& file);
    // What the card says under the title when a built-in track stands in for the player's.
    static constexpr const char* kFallbackNote = "Your track would not play";
    // ... and in the day's challenge, whose track is the same for everyone.
    static constexpr const char* kDailyNote = "Today's track";

    // samples -> freqBands -> bandsBuffer.
    void MakeBands();
    // Strikes the camera pulse, and on louder beats the image pulse, from the beat band.
    void StrikeBeats();

    // The voice of the current track, or nullptr.
    engine::AudioVoice* musicVoice() const;
    // Sets the music and effects buses from the stored "MusicVolume" and "EffectsVolume".
    void applyVolumeSettings();

private:
    void checkEndOfTrack();
    // A current track whose file broke off gives way to a random built-in one, with one log
    // line; true when it did.
    bool replaceBrokenTrack();
    void updateSpectrum();
    void updateProgressFill(const engine::AudioVoice& voice);
    void showTrackInfo(const std::string& path, const engine::AudioTags::Info& tags);
    // Names the built-in track now current on "AudioTitle", with `note` under it.
    void showBuiltInTitle(const std::string& note = "");
    // A random index below `count`, never `last` while there is another.
    int freshPick(int count, int last);
    // A record named after `fileName` (less any volume suffix) with its voices, no clip yet.
    std::shared_ptr<Sound> makeSound(const std::string& fileName, int numberOfSources, float volume,
                                     const SoundList& list);
    std::shared_ptr<Sound> randomBuiltInTrack();
    void startAtOneTenth();

    // The player's track picked last, so the next level plays another.
    std::string lastExternal_;
};

}  // namespace game
