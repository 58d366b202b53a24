// SPDX-License-Identifier: GPL-3.0-or-later
#include "music/AudioManager.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/TrackFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/TextLabel.h"
#include "frontend/Captions.h"
#include "music/CameraBeat.h"
#include "music/ImageBeat.h"
#include "run/RunStats.h"

namespace game {

namespace {

constexpr std::string_view kVolumeMark = "(v-";

// Sets the text of the label named `name`, wherever it is.
void showLine(engine::Engine& e, const char* name, const std::string& text) {
    if (engine::Object* o = e.find(name))
        if (auto* label = o->get<engine::TextLabel>()) label->setText(text);
}
// A freshly started track begins here, so it is never mistaken for one that has ended.
constexpr double kStartPosition = 0.1;
// Game seconds PlayRandomMusic waits for one of the player's files before a built-in track.
constexpr double kExternalLoadLimit = 3.0;
constexpr float kBeatThreshold = 1.75f;
constexpr float kImageBeatThreshold = 3.0f;
constexpr float kImageBeatScale = 0.36f;
constexpr float kFirstDecrease = 0.005f;
constexpr float kDecreaseGrowth = 1.2f;
constexpr int kMenuScene = 1;

}  // namespace

engine::Ref<AudioManager> AudioManager::instance;

AudioManager::AudioManager() = default;

void AudioManager::awake() {
    // A second manager, such as one from a scene loaded again, goes before it loads anything, so
    // the first keeps its lists and its playing track.
    if (instance) {
        engine().destroy(object());
        return;
    }
    instance = this;
    engine().keepAcrossScenes(object());
    // Decoding holds up nobody: a sound or track waits only if it is played before it is
    // ready. The short sounds go first, as they are wanted first.
    soundEffectsList.clear();
    LoadResourcesIntoList("Sounds", 3, defaultSoundVolume, soundEffectsList);
    musicList.clear();
    LoadResourcesIntoList("Music", 1, defaultMusicVolume, musicList);
    LoadExternalMusicPaths();
    // MakeBands indexes both buffers by band without a check, so they must be as long as freqBands
    // before the first frame.
    bandsBuffer.assign(freqBands.size(), 0.0f);
    bufferDecrease.assign(freqBands.size(), 0.0f);
    applyVolumeSettings();
}

void AudioManager::LoadResourcesIntoList(const std::string& path, int numberOfSources, float volume,
                                         SoundList& list) {
    auto& audio = engine().service<engine::AudioSystem>();
    // Tracks stream as they play; effects are short and wanted at once, so they decode whole.
    const bool stream = &list == &musicList;
    // Records enter the list with their decode still running, so a name can be looked up at once
    // even though its clip is still empty.
    for (const auto& file : audio.assetFiles(path)) {
        auto sound = makeSound(file.stem().string(), numberOfSources, volume, list);
        const std::string url = "file://" + file.string();
        sound->loading = stream ? audio.requestStream(url) : audio.requestClip(url);
        list.push_back(std::move(sound));
    }
}

// For a clip that is already there: its voices are bound at once and `loading` stays empty, so
// waitForClip returns true for this record without waiting.
void AudioManager::LoadAudioClipIntoList(std::shared_ptr<const engine::AudioClip> clip,
                                         int numberOfSources, float volume, SoundList& list) {
    if (!clip) {
        engine::Log::warning("Audio: no clip to build a sound from");
        return;
    }
    auto sound = makeSound(clip->name, numberOfSources, volume, list);
    // The voices take the clip before the record does, because the move below leaves `clip` empty.
    for (auto& voice : sound->sources) voice->setClip(clip);
    sound->clip = std::move(clip);
    list.push_back(std::move(sound));
}

std::shared_ptr<AudioManager::Sound> AudioManager::makeSound(const std::string& fileName,
                                                             int numberOfSources, float volume,
                                                             const SoundList& list) {
    auto sound = std::make_shared<Sound>();
    sound->name = fileName;
    if (const auto mark = sound->name.find(kVolumeMark); mark != std::string::npos) {
        std::string number = sound->name.substr(mark + kVolumeMark.size());
        // The closing bracket has to go, as the check below accepts the number only when every
        // character was used. "0.5)" becomes "0.5" and passes; "0.5x" fails and keeps the caller's
        // volume, though the suffix is still cut from the name.
        std::erase(number, ')');
        sound->name.resize(mark);
        float parsed = 0.0f;
        const auto [end, error] =
            std::from_chars(number.data(), number.data() + number.size(), parsed);
        if (error == std::errc() && end == number.data() + number.size()) {
            volume = parsed;
        } else {
            engine::Log::warning("Audio: the volume in '", fileName,
                                 "' is not a number; it plays at ", volume);
        }
    }
    // The list's identity, not its content, picks the bus. The temporary list PlayRandomMusic
    // makes for a player's file is not soundEffectsList, so that track lands on the music bus.
    const int bus = &list == &soundEffectsList ? kEffectsBus : kMusicBus;
    // At least one voice is made even for a count of 0, since PlaySoundEffect takes
    // sources.front() without checking for an empty list.
    for (int i = 0; i < std::max(numberOfSources, 1); ++i) {
        auto& voice = object().add<engine::AudioVoice>();
        voice.setVolume(volume);
        voice.setBus(bus);
        sound->sources.emplace_back(voice);
    }
    return sound;
}

// Clearing `loading` at the end makes this a one-time join: later calls only report whether there
// is a clip, and a failed decode is logged once. wait() may hold up the caller, so frameStep calls
// this only for decodes that are done.
bool AudioManager::waitForClip(Sound& sound) {
    if (!sound.loading) return sound.clip != nullptr;
    sound.loading->wait();
    sound.clip = sound.loading->clip();
    if (sound.clip) {
        for (auto& voice : sound.sources) {
            if (voice) voice->setClip(sound.clip);
        }
    } else {
        engine::Log::warning("Audio: skipped ", sound.loading->error());
    }
    sound.loading.reset();
    return sound.clip != nullptr;
}

void AudioManager::PlaySoundEffect(const std::string& name, float pitch) {
    // Seen even when the sound cannot be heard: that is what captions are for.
    Captions::heard(name);
    const auto found = std::find_if(soundEffectsList.begin(), soundEffectsList.end(),
                                    [&](const auto& s) { return s->name == name; });
    if (found == soundEffectsList.end()) {
        engine::Log::warning("Sound effect: ", name, " was not found!");
        return;
    }
    if (!waitForClip(**found)) {
        soundEffectsList.erase(found);
        return;
    }
    const auto& sources = (*found)->sources;
    // Every voice busy: the first one starts over rather than adding a fourth.
    engine::AudioVoice* voice = sources.front().get();
    for (const auto& s : sources) {
        if (s && !s->isPlaying()) {
            voice = s.get();
            break;
        }
    }
    if (!voice) return;
    voice->setPitch(pitch);
    voice->play();
    if (auto* stats = engine().findService<RunStats>()) ++stats->sounds[name];
}

// Gives nullptr when there is no current track, when its voices were cleared, or when the voice
// itself is gone, so callers test the result before using it.
engine::AudioVoice* AudioManager::musicVoice() const {
    return currentMusic && !currentMusic->sources.empty() ? currentMusic->sources[0].get()
                                                          : nullptr;
}

int AudioManager::freshPick(int count, int last) {
    int pick = random().range(0, count - 1);
    // Drawn again rather than shifted: every other track stays as likely, and a draw that
    // differs from the last is the one it always was.
    while (count > 1 && pick == last) pick = random().range(0, count - 1);
    return pick;
}

// Each failed pick shortens musicList, so the loop ends with a decoded track or an empty list.
std::shared_ptr<AudioManager::Sound> AudioManager::randomBuiltInTrack() {
    while (!musicList.empty()) {
        const int pick = random().range(0, static_cast<int>(musicList.size()) - 1);
        std::shared_ptr<Sound> track = musicList[static_cast<std::size_t>(pick)];
        if (waitForClip(*track)) return track;
        // A track that does not decode leaves the list, as it would at loading.
        musicList.erase(musicList.begin() + pick);
    }
    engine::Log::warning("Audio: there are no built-in tracks to play");
    return nullptr;
}

void AudioManager::PlayChosenTrack(std::uint32_t pick) {
    StopMusic();
    SoundList byName = musicList;
    std::sort(byName.begin(), byName.end(),
              [](const auto& a, const auto& b) { return a->name < b->name; });
    while (!byName.empty() && !currentMusic) {
        const auto at = byName.begin() + static_cast<std::ptrdiff_t>(pick % byName.size());
        std::shared_ptr<Sound> track = *at;
        byName.erase(at);
        if (waitForClip(*track))
            currentMusic = track;
        else
            std::erase(musicList, track);
    }
    if (!currentMusic) engine::Log::warning("Audio: there are no built-in tracks to play");
    showBuiltInTitle(kDailyNote);
    startAtOneTenth();
}

engine::Routine AudioManager::PlayTrackFile(std::string path) {
    StopMusic();
    for (const auto& file : engine().service<engine::AudioSystem>().assetFiles("Music")) {
        std::error_code ec;
        if (!std::filesystem::equivalent(file, path, ec)) continue;
        const std::string name = BuiltInTitle(file);
        for (const auto& track : musicList)
            if (track->name == name && waitForClip(*track)) currentMusic = track;
        break;
    }
    if (currentMusic) {
        showBuiltInTitle();
    } else {
        co_await LoadExternalTrack(path);
        if (!currentMusic) {
            engine::Log::warning("Audio: ", path, " would not play");
            co_return;
        }
    }
    startAtOneTenth();
}

engine::Routine AudioManager::LoadExternalTrack(std::string path) {
    auto tempList = std::make_shared<SoundList>();
    startRoutine(LoadAudioFileIntoList(path, 1, defaultMusicVolume, tempList));
    const double startTime = time().time;
    // A named condition: GCC 12 destroys a lambda written inside co_await twice, which
    // would drop a reference to tempList too many.
    auto loadedOrLate = [this, tempList, startTime] {
        return tempList->size() == 1 || time().time - startTime > kExternalLoadLimit;
    };
    co_await engine::waitUntil(loadedOrLate);
    // An empty record means the file did not decode: no reason to wait any longer.
    currentMusic = tempList->size() == 1 ? tempList->front() : nullptr;
}

// Does nothing when no track was found, so callers need not check currentMusic first.
void AudioManager::startAtOneTenth() {
    if (auto* voice = musicVoice()) voice->play(kStartPosition);
}

engine::Routine AudioManager::PlayRandomMusic() {
    StopMusic();
    if (!externalMusicList.empty()) {
        const auto last =
            std::find(externalMusicList.begin(), externalMusicList.end(), lastExternal_);
        const std::string path = externalMusicList[static_cast<std::size_t>(
            freshPick(static_cast<int>(externalMusicList.size()),
                      static_cast<int>(last - externalMusicList.begin())))];
        lastExternal_ = path;
        co_await LoadExternalTrack(path);
        if (!currentMusic) {
            currentMusic = randomBuiltInTrack();
            showBuiltInTitle(kFallbackNote);
        }
    } else {
        currentMusic = randomBuiltInTrack();
        showBuiltInTitle();
    }
    startAtOneTenth();
}

void AudioManager::showBuiltInTitle(const std::string& note) {
    if (!currentMusic) return;
    if (engine::Object* title = engine().find("AudioTitle")) {
        if (auto* label = title->get<engine::TextLabel>()) label->setText(currentMusic->name);
        title->setLocalPosition(glm::vec3(0.0f));
    }
    showLine(engine(), "AudioArtist", note);
}

void AudioManager::LoadExternalMusicPaths() {
    const std::string folder = settings().getString("ExternalMusicPath", "");
    // Cleared before the early return, so an emptied folder setting also drops the paths found
    // earlier.
    externalMusicList.clear();
    if (folder.empty()) return;
    std::string error;
    externalMusicList = getDirectoryChildrenPaths(folder, &error);
    if (!error.empty()) {
        engine::Log::warning("Audio: ", error, "; the levels play built-in tracks");
    }
}

std::vector<std::string> AudioManager::getDirectoryChildrenPaths(const std::string& path,
                                                                 std::string* error) {
    return engine::TrackFolder::candidates(path, error);
}

// `path` and `list` are taken by value because the routine outlives the call: references could
// dangle by the time it resumes after the wait.
engine::Routine AudioManager::LoadAudioFileIntoList(std::string path, int numberOfSources,
                                                    float volume, std::weak_ptr<SoundList> list) {
    // Both run on worker threads: a long or broken file never holds up a frame.
    auto request = engine().service<engine::AudioSystem>().requestStream("file://" + path);
    auto tags = engine().service<engine::AudioTags>().request(path);
    // Named for the same reason as in PlayRandomMusic.
    auto finished = [request, tags] { return request->isDone() && tags->isDone(); };
    // Waiting for the tags as well as the clip lets the record and its title appear in the same
    // step.
    co_await engine::waitUntil(finished);
    if (!request->clip()) {
        engine::Log::info(request->error());
        if (auto waiting = list.lock()) waiting->push_back(nullptr);
        co_return;
    }
    // Nobody waits for this list any more (the time limit passed or the caller ended):
    // keeping the late track would hold its voice and decoded clip until the app ends, and
    // its title and cover would name a track that is not playing.
    auto waiting = list.lock();
    if (!waiting) {
        engine::Log::info("Audio: ", path, " was ready too late and is not played");
        co_return;
    }
    LoadAudioClipIntoList(request->clip(), numberOfSources, volume, *waiting);
    showTrackInfo(path, tags->info());
}

std::optional<std::string> AudioManager::TrackTitle(const engine::AudioTags::Info& tags,
                                                    const std::string& path) {
    if (!tags.readable) return std::nullopt;
    // An empty title would leave the card blank: the file's name says more.
    if (tags.title && !tags.title->empty()) return Shortened(*tags.title);
    return Shortened(std::filesystem::path(path).stem().string());
}

std::string AudioManager::Shortened(std::string text, std::size_t most) {
    if (text.size() <= most) return text;
    std::size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text + "…";
}

std::string AudioManager::BuiltInTitle(const std::filesystem::path& file) {
    std::string name = file.stem().string();
    name.resize(std::min(name.size(), name.find(kVolumeMark)));
    return name;
}

void AudioManager::showTrackInfo(const std::string& path, const engine::AudioTags::Info& tags) {
    engine::Object* texture = engine().find("AudioTexture");
    audioTextureObject = texture;
    const std::optional<std::string> title = TrackTitle(tags, path);
    if (!title) {
        engine::Log::info("Audio: ", tags.error, "; the title and cover stay as they were");
        return;
    }
    showLine(engine(), "AudioTitle", *title);
    showLine(engine(), "AudioArtist", Shortened(tags.artist));
    if (tags.picture.empty()) return;
    if (!tags.cover) {
        engine::Log::info("Audio: ", tags.error);
        return;
    }
    if (!texture) return;
    if (auto* raw = texture->get<engine::RawImage>()) raw->setTexture(tags.cover);
    if (engine::Object* fill = texture->find("Background")) {
        audioTextureBackground = fill->get<engine::UiImage>();
    }
    if (engine::Object* card = texture->parent()) {
        if (auto* animator = card->get<engine::Animator>()) animator->play("AudioData Animation");
    }
}

void AudioManager::PlayRandomInternalMusic() {
    currentMusic = randomBuiltInTrack();
    startAtOneTenth();
}

void AudioManager::StopMusic() {
    if (!currentMusic) return;
    if (auto* voice = musicVoice()) voice->stop();
    // Built-in records stay in musicList with their voices and clip, ready to be played again; a
    // record found nowhere in that list belongs to a player's file. The voices were added to this
    // object as components, so dropping such a record would not remove them, and they are
    // destroyed one by one.
    const bool builtIn =
        std::find(musicList.begin(), musicList.end(), currentMusic) != musicList.end();
    if (!builtIn) {
        // A track from the player's folder is loaded afresh each time; free it now.
        for (auto& source : currentMusic->sources) {
            if (source) engine().destroy(*source);
        }
        currentMusic->sources.clear();
        currentMusic->clip.reset();
    }
    currentMusic.reset();
}

void AudioManager::PauseMusic() {
    if (auto* voice = musicVoice()) voice->pause();
}

void AudioManager::ResumeMusic() {
    if (auto* voice = musicVoice()) voice->resume();
}

bool AudioManager::isPlaying() const {
    const auto* voice = musicVoice();
    return voice && voice->isPlaying();
}

void AudioManager::setPitch(float pitch) {
    if (auto* voice = musicVoice()) voice->setPitch(pitch);
}

// With no track this reports 1, the normal pitch.
float AudioManager::getPitch() const {
    const auto* voice = musicVoice();
    return voice ? voice->pitch() : 1.0f;
}

// Built-in tracks keep their voices after StopMusic, which leaves the pitch alone, so a changed
// pitch has to be undone here, on every track and not just the current one.
void AudioManager::ResetPitches() {
    for (const auto& track : musicList) {
        if (!track->sources.empty() && track->sources[0]) track->sources[0]->setPitch(1.0f);
    }
}

// Called every frame, so a changed setting is heard without anyone having to announce it.
void AudioManager::applyVolumeSettings() {
    auto& mixer = engine().service<engine::AudioSystem>().mixer();
    mixer.setBusVolume(kMusicBus, settings().getFloat("MusicVolume", 1.0f, 0.0f, 1.0f));
    mixer.setBusVolume(kEffectsBus, settings().getFloat("EffectsVolume", 1.0f, 0.0f, 1.0f));
}

void AudioManager::frameStep() {
    // A duplicate returned from awake before sizing its band buffers, so it must not go further if
    // it still gets a frame.
    if (instance.get() != this) return;
    for (const SoundList* list : {&musicList, &soundEffectsList}) {
        for (const auto& sound : *list) {
            // Only finished decodes are joined, so this never waits. A failed one keeps its
            // record, now without a clip, until something tries to play it; the list is therefore
            // not changed while it is being walked.
            if (sound->loading && sound->loading->isDone()) waitForClip(*sound);
        }
    }
    applyVolumeSettings();
    // Comes before the spectrum, so a track started here is the one analysed in the same frame.
    checkEndOfTrack();
    updateSpectrum();
}

bool AudioManager::replaceBrokenTrack() {
    const engine::AudioStream* stream =
        currentMusic->clip ? currentMusic->clip->stream.get() : nullptr;
    const std::string why = stream ? stream->failure() : std::string();
    if (why.empty()) return false;
    const bool builtIn = std::erase(musicList, currentMusic) > 0;
    engine::Log::warning("Audio: ", stream->path().string(), " broke off while playing (", why,
                         builtIn ? "); another built-in track plays" : "); a built-in track plays");
    // A broken built-in track has left the list, so StopMusic frees it as it frees the
    // player's own.
    StopMusic();
    currentMusic = randomBuiltInTrack();
    showBuiltInTitle(builtIn ? "" : kFallbackNote);
    startAtOneTenth();
    return true;
}

void AudioManager::checkEndOfTrack() {
    engine::AudioVoice* voice = musicVoice();
    if (!voice || voice->isPaused() || voice->time() != 0.0) return;
    // Its file gone or broken, a track would start again and end at once, silent, for ever.
    if (replaceBrokenTrack()) return;
    const engine::Scene* scene = engine().activeScene();
    if (scene && scene->index() == kMenuScene) {
        PlayRandomInternalMusic();
    } else {
        voice->play();
    }
}

void AudioManager::updateSpectrum() {
    engine::AudioVoice* voice = musicVoice();
    // Without playing music the samples, bands and buffers keep their last values, and no beats
    // are struck.
    if (!voice || !voice->isPlaying()) return;
    if (auto* stats = engine().findService<RunStats>())
        stats->musicPlayed(time().unscaledDeltaTime);
    updateProgressFill(*voice);
    engine().service<engine::AudioSystem>().getSpectrum(*voice, samples);
    // The order matters: the bands are built from the samples just read, and the beats from those
    // bands.
    MakeBands();
    StrikeBeats();
}

void AudioManager::updateProgressFill(const engine::AudioVoice& voice) {
    engine::UiImage* fill = audioTextureBackground.get();
    if (!fill) return;
    audioTextureBackgroundTimer += time().deltaTime;
    // Once a second is enough for a progress bar, and spares the UI a rebuild each frame.
    if (audioTextureBackgroundTimer <= 1.0f) return;
    // currentMusic is set here, since the caller got `voice` through it. A missing clip or zero
    // length skips the division; otherwise 45 seconds into a 180-second track fills 0.25.
    const double length = currentMusic->clip ? currentMusic->clip->length() : 0.0;
    if (length > 0.0) fill->setFillAmount(static_cast<float>(voice.time() / length));
    audioTextureBackgroundTimer = 0.0f;
}

void AudioManager::StrikeBeats() {
    CameraBeat* camera = cameraBeat.get();
    // Without a camera pulse nothing follows at all: no beat statistics and no image pulse.
    if (!camera) return;
    const float beat = bandsBuffer.back();
    if (auto* stats = engine().findService<RunStats>()) stats->beatBand(beat > kBeatThreshold);
    // A beat of 2 strikes only the camera. A beat of 4 also passes the image threshold and strikes
    // the image with 4 * 0.36 = 1.44.
    if (beat > kBeatThreshold) {
        camera->Beat(beat);
        if (beat > kImageBeatThreshold && imageBeat) imageBeat->Beat(beat * kImageBeatScale);
    }
}

void AudioManager::MakeBands() {
    const int bands = static_cast<int>(freqBands.size());
    // 512 samples in 16 bands make 32 each. The division rounds down, so perBand * bands never
    // passes the end of `samples`.
    const int perBand = static_cast<int>(samples.size()) / bands;
    for (int i = 0; i < bands; ++i) {
        // The last band spans every sample from the lowest bin, divided by all of them:
        // a weighted loudness of the whole spectrum, which is what the beats follow.
        const bool last = i == bands - 1;
        const int from = last ? 0 : perBand * i;
        const int count = last ? perBand * bands : perBand;
        float sum = 0.0f;
        for (int j = from; j < from + count; ++j) {
            // The weight grows with the sample's index, which lifts the higher bins. If every
            // sample were 0.01, band 0 would have a mean weight of 16.5 and come to 1.65, while
            // the last band, with a mean weight of 256.5, would come to 25.65.
            sum += samples[static_cast<std::size_t>(j)] * static_cast<float>(j + 1);
        }
        const auto b = static_cast<std::size_t>(i);
        freqBands[b] = sum / static_cast<float>(count) * 10.0f;
        // The buffer jumps up to a louder band at once but sinks slowly at first and then faster:
        // from 2.0 it goes to 1.995, 1.989 and 1.9818 on successive calls. Each new rise resets
        // the fall to its first small step.
        if (freqBands[b] > bandsBuffer[b]) {
            bandsBuffer[b] = freqBands[b];
            bufferDecrease[b] = kFirstDecrease;
        } else {
            bandsBuffer[b] -= bufferDecrease[b];
            bufferDecrease[b] *= kDecreaseGrowth;
        }
    }
}

}  // namespace game
