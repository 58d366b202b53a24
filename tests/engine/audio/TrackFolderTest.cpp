// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>

#include "AudioFixtures.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioEncoder.h"
#include "engine/audio/TrackFolder.h"

using namespace engine;
using namespace audiotest;

namespace {

// Writes the string's full length, zero bytes included, and replaces a file that is already there.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Copies at most the first `bytes` bytes of `from`, which must be readable because the result is
// dereferenced unchecked. The min matters: resizing past the end would pad the copy with zeros
// instead of leaving it short.
void writeHead(const fs::path& from, const fs::path& to, std::size_t bytes) {
    auto all = *files::readFile(from);
    all.resize(std::min(bytes, all.size()));
    std::ofstream(to, std::ios::binary)
        .write(reinterpret_cast<const char*>(all.data()), static_cast<std::streamsize>(all.size()));
}

}  // namespace

// The probe answers as a full decode would, file by file, without decoding the files.
TEST(TrackFolder, TheProbeAgreesWithTheDecoder) {
    TempDir dir;
    for (const char* ext : {".wav", ".ogg", ".flac", ".mp3", ".m4a", ".opus"}) {
        ASSERT_EQ(AudioEncoder::encodeFile(*sine(0.4, 440.0), dir.path / (std::string("t") + ext)),
                  "");
    }
    // A clip without frames still encodes without an error, yet the file has nothing to play and
    // must not count as playable.
    AudioClip silence;
    ASSERT_EQ(AudioEncoder::encodeFile(silence, dir.path / "no frames.wav"), "");
    writeHead(dir.path / "t.mp3", dir.path / "cut short.mp3",
              fs::file_size(dir.path / "t.mp3") / 2);
    // A plain PCM WAV header takes 12 + 24 + 8 = 44 bytes, so the cut leaves no samples behind it.
    writeHead(dir.path / "t.wav", dir.path / "header only.wav", 44);
    writeBytes(dir.path / "empty.mp3", "");
    writeBytes(dir.path / "notes.txt", "not a song at all");
    writeBytes(dir.path / "fake.mp3", std::string(4096, 'x'));
    // A folder with an audio extension is listed by the iterator below like the files, so both the
    // probe and the decoder have to refuse it.
    fs::create_directories(dir.path / "Folder.wav");

    // Agreement alone would also hold if both refused everything, so the accepted entries are
    // counted as well.
    int playable = 0;
    for (const auto& entry : fs::directory_iterator(dir.path)) {
        // An empty string is the probe's yes; any text is the reason for a refusal.
        const std::string probe = AudioDecoder::probeFile(entry.path());
        playable += probe.empty();
        const DecodeResult full = AudioDecoder::decodeFile(entry.path(), 48000);
        EXPECT_EQ(probe.empty(), full.clip != nullptr)
            << entry.path().filename() << ": probe \"" << probe << "\", decode \"" << full.error
            << "\"";
    }
    // The six real files and the one cut short, which still plays its beginning.
    EXPECT_EQ(playable, 7);
}

// Choosing candidates and counting playable ones are separate steps: the first goes by name and
// kind of entry, and only the second finds out whether a file holds audio.
TEST(TrackFolder, CountsThePlayableCandidatesDirectlyInside) {
    TempDir dir;
    fs::create_directories(dir.path / "Sub");
    fs::create_directories(dir.path / "albums.meta");
    for (const char* name :
         {"a.wav", "b.ogg", "my.metal.ogg", "Sub/inner.wav", "albums.meta/deep.wav"}) {
        ASSERT_EQ(AudioEncoder::encodeFile(*sine(0.3, 330.0), dir.path / name), "");
    }
    // A real WAV under this name would play, so only its name can keep it out.
    fs::copy_file(dir.path / "a.wav", dir.path / "a.wav.meta");
    writeBytes(dir.path / "notes.txt", "x");
    auto entries = files::listDirectory(dir.path);
    ASSERT_TRUE(entries);

    std::vector<std::string> names;
    for (const auto& path : TrackFolder::candidates(*entries))
        names.push_back(fs::path(path).filename().string());
    // The extension does not decide: notes.txt is a candidate. A name with ".meta" anywhere in it
    // is passed over, which drops a.wav.meta and also my.metal.ogg. Files inside Sub and
    // albums.meta are not looked at.
    EXPECT_EQ(names, (std::vector<std::string>{"a.wav", "b.ogg", "notes.txt"}));
    // Three candidates, but notes.txt fails as audio, which leaves 2.
    EXPECT_EQ(TrackFolder::playableCount(*entries), 2);

    // The flag is set before the call, so counting stops before the first file and gives 0 instead
    // of 2.
    std::atomic<bool> cancel{true};
    EXPECT_EQ(TrackFolder::playableCount(*entries, &cancel), 0);

    std::string error;
    // A folder that does not exist gives an empty list, and the error text names it, which tells
    // it apart from an empty folder.
    EXPECT_TRUE(TrackFolder::candidates(dir.path / "gone", &error).empty());
    EXPECT_NE(error.find("gone"), std::string::npos);
}

// Albums in sub-folders count; a scan stops at its depth and its file limit, and passes over
// hidden folders and folders it cannot read.
TEST(TrackFolder, AScanTakesSubFoldersToItsDepthAndStopsAtItsFileLimit) {
    TempDir dir;
    for (const char* folder : {"Artist/Album/Disc 1", "Deep/a/b/c", ".cache", "Locked"})
        fs::create_directories(dir.path / folder);
    // Each file starts as a single byte, enough for a scan that does not check contents. Two are
    // then overwritten with real audio, while Disc 1/02.wav stays a fake.
    for (const char* name : {"top.ogg", "Artist/Album/01.wav", "Artist/Album/Disc 1/02.wav",
                             "Artist/cover.jpg.meta", "Deep/a/b/c/too deep.wav", ".cache/x.wav"})
        writeBytes(dir.path / name, "x");
    ASSERT_EQ(AudioEncoder::encodeFile(*sine(0.3, 330.0), dir.path / "Artist/Album/01.wav"), "");
    ASSERT_EQ(AudioEncoder::encodeFile(*sine(0.3, 330.0), dir.path / "top.ogg"), "");
    fs::permissions(dir.path / "Locked", fs::perms::none);

    std::string error;
    TrackFolder::Scan scan = TrackFolder::scan(dir.path, &error);
    // Restored before the checks, since a folder that cannot be listed could get in the way of
    // removing the temporary tree.
    fs::permissions(dir.path / "Locked", fs::perms::owner_all);
    EXPECT_EQ(error, "");
    EXPECT_FALSE(scan.capped);
    std::vector<std::string> names;
    for (const auto& path : scan.candidates) names.push_back(fs::relative(path, dir.path).string());
    // Disc 1 lies three folders down and is still reached; Deep/a/b/c lies four down and is not. A
    // folder's own files come before those of its sub-folders.
    EXPECT_EQ(names, (std::vector<std::string>{"top.ogg", "Artist/Album/01.wav",
                                               "Artist/Album/Disc 1/02.wav"}));
    // The counter passed in must end at the same number as the return value: 2 of the 3
    // candidates, as the one-byte 02.wav does not play.
    std::atomic<int> found{0};
    EXPECT_EQ(TrackFolder::playableCount(scan.candidates, nullptr, &found), 2);
    EXPECT_EQ(found.load(), 2);

    fs::create_directories(dir.path / "Many");
    // The <= creates kMaxFiles + 1 empty files, so this folder alone exceeds the limit.
    for (std::size_t i = 0; i <= TrackFolder::kMaxFiles; ++i)
        std::ofstream(dir.path / "Many" / (std::to_string(i) + ".mp3"));
    scan = TrackFolder::scan(dir.path);
    EXPECT_TRUE(scan.capped);
    EXPECT_LE(scan.candidates.size(), TrackFolder::kMaxFiles);
}
