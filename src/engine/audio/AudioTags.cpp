// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/audio/AudioTags.h"

#include <fcntl.h>
#include <taglib/aifffile.h>
#include <taglib/asffile.h>
#include <taglib/asfpicture.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/oggfile.h>
#include <taglib/tdebuglistener.h>
#include <taglib/tfilestream.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <system_error>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"

namespace engine {

namespace {

// The reader's own messages about odd files only add noise; our errors say what matters.
class QuietListener : public TagLib::DebugListener {
public:
    void printMessage(const TagLib::String&) override {}
};

void silenceReader() {
    // Static because the library keeps the pointer it is given and uses it for later messages.
    static QuietListener quiet;
    // Once, under the static's guard, because worker threads read tags at the same time.
    [[maybe_unused]] static const bool silenced = (TagLib::setDebugListener(&quiet), true);
}

// The tag reader's stream over a file already open, read-only; named after its path, so
// that the reader picks the file's kind by its extension as it would from the path.
class NamedStream : public TagLib::FileStream {
public:
    // Nothing when the descriptor cannot be duplicated (out of descriptors).
    static std::unique_ptr<NamedStream> open(const files::ReadOnlyFile& file,
                                             const std::filesystem::path& path) {
        // Its own copy of the descriptor, which the stream closes; reads of the original go
        // by offset, so sharing the file position harms nothing.
        const int copy = ::fcntl(file.descriptor(), F_DUPFD_CLOEXEC, 0);
        if (copy < 0) return nullptr;
        auto stream = std::unique_ptr<NamedStream>(new NamedStream(copy, path));
        if (!stream->isOpen()) {
            // The stream never took the copy over.
            ::close(copy);
            return nullptr;
        }
        return stream;
    }
    TagLib::FileName name() const override { return path_.c_str(); }

private:
    NamedStream(int descriptor, std::filesystem::path path)
        : TagLib::FileStream(descriptor, true), path_(std::move(path)) {}

    std::filesystem::path path_;
};

std::vector<std::uint8_t> bytes(const TagLib::ByteVector& data) {
    const auto* begin = reinterpret_cast<const std::uint8_t*>(data.data());
    return {begin, begin + data.size()};
}

TagLib::ByteVector byteVector(const std::vector<std::uint8_t>& data) {
    return {reinterpret_cast<const char*>(data.data()), static_cast<unsigned int>(data.size())};
}

// Takes the first attached picture whatever its type, front cover or not. A null tag gives no
// bytes, and the cast passes over a frame the library holds as another class.
std::vector<std::uint8_t> firstId3Picture(TagLib::ID3v2::Tag* tag) {
    if (!tag) return {};
    for (TagLib::ID3v2::Frame* frame : tag->frameList("APIC")) {
        if (auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame)) {
            return bytes(picture->picture());
        }
    }
    return {};
}

// Each container keeps pictures in its own place, so the file's real class decides where to look.
// Empty bytes mean no picture was found, which callers do not treat as an error.
std::vector<std::uint8_t> firstPicture(TagLib::File* file) {
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file)) {
        return mpeg->hasID3v2Tag() ? firstId3Picture(mpeg->ID3v2Tag())
                                   : std::vector<std::uint8_t>{};
    }
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file)) {
        return wav->hasID3v2Tag() ? firstId3Picture(wav->ID3v2Tag()) : std::vector<std::uint8_t>{};
    }
    if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*>(file)) {
        return firstId3Picture(aiff->tag());
    }
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
        const auto pictures = flac->pictureList();
        if (!pictures.isEmpty()) return bytes(pictures.front()->data());
    }
    // MP4 cover art is a list under the "covr" item; the first entry is used.
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file)) {
        if (mp4->tag() && mp4->tag()->contains("covr")) {
            const auto covers = mp4->tag()->item("covr").toCoverArtList();
            if (!covers.isEmpty()) return bytes(covers.front().data());
        }
        return {};
    }
    if (auto* asf = dynamic_cast<TagLib::ASF::File*>(file)) {
        const auto& attributes = asf->tag()->attributeListMap();
        if (attributes.contains("WM/Picture") && !attributes["WM/Picture"].isEmpty()) {
            return bytes(attributes["WM/Picture"].front().toPicture().picture());
        }
        return {};
    }
    // Ogg Vorbis, Opus, Speex and Ogg FLAC keep pictures in their Vorbis comment.
    if (auto* xiph = dynamic_cast<TagLib::Ogg::XiphComment*>(file->tag())) {
        const auto pictures = xiph->pictureList();
        if (!pictures.isEmpty()) return bytes(pictures.front()->data());
    }
    return {};
}

// A box filter down to fit `maxSide`: each target pixel averages the source pixels it covers.
std::shared_ptr<Image> reduced(const Image& source, int maxSide) {
    // One scale for both sides keeps the proportions: 2048x1024 with maxSide 512 gives 0.25, so
    // 512x256. The caller passes only images with a side above maxSide, so this always shrinks.
    const float scale =
        static_cast<float>(maxSide) / static_cast<float>(std::max(source.width, source.height));
    const int w = std::max(1, static_cast<int>(static_cast<float>(source.width) * scale));
    // A very flat image still needs a row: 4096x2 with maxSide 512 scales the height to 0.25,
    // which is cut to 0 and raised to 1.
    const int h = std::max(1, static_cast<int>(static_cast<float>(source.height) * scale));
    auto out = std::make_shared<Image>(w, h);
    for (int y = 0; y < h; ++y) {
        const int y0 = y * source.height / h;
        // Each box ends where the next begins, so no source row is skipped or counted twice: 5
        // rows into 2 give rows 0-1 and 2-4. At least one row is taken, which keeps the divisor
        // below above zero.
        const int y1 = std::max(y0 + 1, (y + 1) * source.height / h);
        for (int x = 0; x < w; ++x) {
            const int x0 = x * source.width / w;
            const int x1 = std::max(x0 + 1, (x + 1) * source.width / w);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const std::uint8_t* p = source.pixel(sx, sy);
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                }
            }
            const auto count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            std::uint8_t* q = &out->rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            // Alpha is averaged like the colours, and the division rounds down: 10, 10, 11 and 12
            // sum to 43 and give 10.
            for (int c = 0; c < 4; ++c) q[c] = static_cast<std::uint8_t>(sum[c] / count);
        }
    }
    return out;
}

// Fills cover and coverSize from the raw picture. Having no picture is no error; one that fails to
// decode sets the error but leaves its bytes in info.picture.
void decodeCover(AudioTags::Info& info) {
    if (info.picture.empty()) return;
    std::string error;
    std::shared_ptr<Image> image = Image::decode(info.picture.data(), info.picture.size(), &error);
    if (!image) {
        info.error = "the embedded picture does not decode: " + error;
        return;
    }
    // Recorded before the reduction, so this is the size of the embedded picture and may be larger
    // than that of cover.
    info.coverSize = {image->width, image->height};
    if (std::max(image->width, image->height) > AudioTags::kMaxCoverSide) {
        image = reduced(*image, AudioTags::kMaxCoverSide);
    }
    info.cover = std::move(image);
}

// Reads the bytes as unsigned, since a negative char would spread its sign over the higher bits.
// The bytes 2C 01 00 00 give 44 + 256 = 300 on any host. The caller makes sure four bytes are
// there.
std::uint32_t littleEndian32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

// The first TITLE of a raw Vorbis comment (vendor string, then "KEY=value" entries), even an
// empty one; the tag reader drops fields with empty values, and with them the difference
// between an empty title and none.
std::optional<std::string> xiphTitle(const char* data, std::size_t size) {
    std::size_t at = 0;
    // Subtracting from size, after checking that n fits in it, avoids the overflow that at + n
    // could have with a huge length from the file. With size 100 and at 90, a length of 20 fails
    // as 90 > 80.
    auto fits = [&](std::size_t n) { return n <= size && at <= size - n; };
    if (!fits(4)) return std::nullopt;
    const std::uint32_t vendor = littleEndian32(data);
    at = 4;
    if (!fits(vendor)) return std::nullopt;
    at += vendor;
    if (!fits(4)) return std::nullopt;
    const std::uint32_t count = littleEndian32(data + at);
    at += 4;
    // The count comes from the file, so the loop also ends when no further length field fits.
    for (std::uint32_t i = 0; i < count && fits(4); ++i) {
        const std::uint32_t length = littleEndian32(data + at);
        at += 4;
        if (!fits(length)) return std::nullopt;
        const std::string_view entry(data + at, length);
        at += length;
        const auto equals = entry.find('=');
        // "TITLE" has five letters, so an entry with its first '=' elsewhere cannot match. Keys
        // are compared without regard to case: "title=" matches and yields an empty string.
        if (equals != 5) continue;
        std::string key(entry.substr(0, 5));
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (key == "TITLE") return std::string(entry.substr(6));
    }
    return std::nullopt;
}

// The Vorbis comment block of a native FLAC file, read from its metadata blocks through
// the file the tag reader has open.
std::optional<std::string> flacTitle(TagLib::File& file) {
    file.seek(0);
    if (file.readBlock(4) != TagLib::ByteVector("fLaC", 4)) return std::nullopt;
    // Metadata blocks: one header byte (last-block flag, type), then a 24-bit length.
    for (TagLib::ByteVector header = file.readBlock(4); header.size() == 4;
         header = file.readBlock(4)) {
        const auto type = static_cast<unsigned char>(header[0]) & 0x7F;
        const std::uint32_t length = (static_cast<unsigned char>(header[1]) << 16) |
                                     (static_cast<unsigned char>(header[2]) << 8) |
                                     static_cast<unsigned char>(header[3]);
        if (type == 4) {
            const TagLib::ByteVector block = file.readBlock(length);
            if (block.size() != length) return std::nullopt;
            return xiphTitle(block.data(), block.size());
        }
        if (header[0] & 0x80) break;
        file.seek(length, TagLib::File::Current);
    }
    return std::nullopt;
}

// The comment packet of an Ogg stream: Vorbis and Opus put a signature before it, Ogg FLAC
// a metadata block header, Speex nothing.
std::optional<std::string> oggTitle(TagLib::Ogg::File& ogg) {
    // Packets count from 0, and the first one identifies the codec, so the comment is the second.
    const TagLib::ByteVector packet = ogg.packet(1);
    std::size_t skip = 0;
    if (packet.startsWith(TagLib::ByteVector("\x03vorbis", 7))) {
        skip = 7;
    } else if (packet.startsWith("OpusTags")) {
        skip = 8;
    } else if (!packet.isEmpty() && (static_cast<unsigned char>(packet[0]) & 0x7F) == 4) {
        skip = 4;
    }
    // Keeps the subtraction below from wrapping. An empty packet passes with skip 0, and
    // xiphTitle() then rejects it as too short for a length field.
    if (packet.size() < skip) return std::nullopt;
    return xiphTitle(packet.data() + skip, packet.size() - skip);
}

// A title that is present but empty, which the property map leaves out: Vorbis comments
// lose it in the tag reader, MP4 keeps it as an item with no text.
std::optional<std::string> emptyTitle(TagLib::File* file) {
    if (dynamic_cast<TagLib::FLAC::File*>(file)) return flacTitle(*file);
    if (auto* ogg = dynamic_cast<TagLib::Ogg::File*>(file)) return oggTitle(*ogg);
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file)) {
        if (mp4->tag() && mp4->tag()->contains("\251nam")) return std::string();
    }
    return std::nullopt;
}

}  // namespace

AudioTags::AudioTags(Engine& engine) : EngineService(engine) {}

AudioTags::~AudioTags() {
    // One wait for all: a read stuck on a slow disk never holds the exit long.
    const auto deadline = WorkerThread::Clock::now() + WorkerThread::kExitWait;
    for (auto& request : pending_) request->worker_.stop(deadline);
}

AudioTags::Info AudioTags::read(const std::filesystem::path& path) {
    silenceReader();
    Info info;
    // Opened once, the safe way; the tag reader reads that descriptor, never the path.
    const files::ReadOnlyFile file(path);
    if (!file.isOpen()) {
        info.error = path.string() + ": not a readable file: " + file.error();
        return info;
    }
    std::unique_ptr<NamedStream> stream = NamedStream::open(file, path);
    if (!stream) {
        info.error = path.string() + ": cannot be read";
        return info;
    }
    // Without the audio properties: finding the first frame can mean scanning a whole file.
    TagLib::FileRef ref(stream.get(), false);
    if (ref.isNull() || !ref.file()->isValid()) {
        info.error = path.string() + ": no tags that can be read";
        return info;
    }
    info.readable = true;
    const TagLib::PropertyMap properties = ref.file()->properties();
    if (properties.contains("TITLE")) {
        const TagLib::StringList& titles = properties["TITLE"];
        info.title = titles.isEmpty() ? std::string() : titles.front().to8Bit(true);
    } else if (auto raw = emptyTitle(ref.file()); raw && raw->empty()) {
        info.title = std::string();
    }
    if (properties.contains("ARTIST") && !properties["ARTIST"].isEmpty())
        info.artist = properties["ARTIST"].front().to8Bit(true);
    info.picture = firstPicture(ref.file());
    decodeCover(info);
    if (!info.error.empty()) info.error = path.string() + ": " + info.error;
    return info;
}

std::string AudioTags::write(const std::filesystem::path& path,
                             const std::optional<std::string>& title,
                             const std::vector<std::uint8_t>& picture, const std::string& mimeType,
                             const std::optional<std::string>& artist) {
    silenceReader();
    TagLib::FileRef ref(path.c_str());
    if (ref.isNull() || !ref.file()->isValid()) return "cannot open the tags of " + path.string();
    TagLib::File* file = ref.file();
    if (title || artist) {
        TagLib::PropertyMap properties = file->properties();
        auto put = [&](const char* key, const std::optional<std::string>& value) {
            if (value)
                properties.replace(
                    key, TagLib::StringList(TagLib::String(*value, TagLib::String::UTF8)));
        };
        put("TITLE", title);
        put("ARTIST", artist);
        file->setProperties(properties);
    }
    if (!picture.empty()) {
        const TagLib::ByteVector data = byteVector(picture);
        const TagLib::String mime(mimeType);
        auto id3Frame = [&] {
            auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
            frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
            frame->setMimeType(mime);
            frame->setPicture(data);
            return frame;
        };
        auto flacPicture = [&] {
            auto* p = new TagLib::FLAC::Picture;
            p->setType(TagLib::FLAC::Picture::FrontCover);
            p->setMimeType(mime);
            p->setData(data);
            return p;
        };
        if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file)) {
            mpeg->ID3v2Tag(true)->addFrame(id3Frame());
        } else if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file)) {
            wav->ID3v2Tag()->addFrame(id3Frame());
        } else if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
            flac->addPicture(flacPicture());
        } else if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file)) {
            const auto format =
                mimeType == "image/jpeg" ? TagLib::MP4::CoverArt::JPEG : TagLib::MP4::CoverArt::PNG;
            mp4->tag()->setItem(
                "covr", TagLib::MP4::CoverArtList().append(TagLib::MP4::CoverArt(format, data)));
        } else if (auto* xiph = dynamic_cast<TagLib::Ogg::XiphComment*>(file->tag())) {
            xiph->addPicture(flacPicture());
        } else {
            return "no picture support for " + path.string();
        }
    }
    if (!file->save()) return "cannot save the tags of " + path.string();
    return {};
}

std::shared_ptr<AudioTags::Request> AudioTags::request(std::filesystem::path path) {
    auto request = std::make_shared<Request>();
    request->frame_ = engine().time().frameCount;
    auto done = std::make_shared<std::promise<Info>>();
    request->work_ = done->get_future();
    // The read owns its path and its promise: a worker given up on at exit touches nothing else.
    if (!request->worker_.start("tag reader",
                                [done, path](std::stop_token) { done->set_value(read(path)); }))
        done->set_value(read(path));
    pending_.push_back(request);
    return request;
}

void AudioTags::frameBegin() {
    const std::uint64_t frame = engine().time().frameCount;
    std::erase_if(pending_, [&](const std::shared_ptr<Request>& r) {
        // A request made in frame 10 is passed over while the count is still 10 and looked at from
        // frame 11 on, however fast the read was.
        if (r->frame_ >= frame) return false;
        // As for decodes: without a window the reading is waited for, so runs repeat.
        if (AudioDevice::windowed() &&
            r->work_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            return false;
        }
        // get() empties the future and may run only once; returning true removes the request from
        // pending_ in the same pass.
        r->info_ = r->work_.get();
        r->done_ = true;
        return true;
    });
}

}  // namespace engine
