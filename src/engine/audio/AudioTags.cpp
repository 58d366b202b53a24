#include "engine/audio/AudioTags.h"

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
#include <taglib/tdebuglistener.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>
#include <system_error>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {

// The reader's own messages about odd files only add noise; our errors say what matters.
class QuietListener : public TagLib::DebugListener {
public:
    void printMessage(const TagLib::String&) override {}
};

void silenceReader() {
    static QuietListener quiet;
    // Once, under the static's guard, because worker threads read tags at the same time.
    [[maybe_unused]] static const bool silenced = (TagLib::setDebugListener(&quiet), true);
}

std::vector<std::uint8_t> bytes(const TagLib::ByteVector& data) {
    const auto* begin = reinterpret_cast<const std::uint8_t*>(data.data());
    return {begin, begin + data.size()};
}

TagLib::ByteVector byteVector(const std::vector<std::uint8_t>& data) {
    return {reinterpret_cast<const char*>(data.data()), static_cast<unsigned int>(data.size())};
}

std::vector<std::uint8_t> firstId3Picture(TagLib::ID3v2::Tag* tag) {
    if (!tag) return {};
    for (TagLib::ID3v2::Frame* frame : tag->frameList("APIC")) {
        if (auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame)) {
            return bytes(picture->picture());
        }
    }
    return {};
}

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
    const float scale =
        static_cast<float>(maxSide) / static_cast<float>(std::max(source.width, source.height));
    const int w = std::max(1, static_cast<int>(static_cast<float>(source.width) * scale));
    const int h = std::max(1, static_cast<int>(static_cast<float>(source.height) * scale));
    auto out = std::make_shared<Image>(w, h);
    for (int y = 0; y < h; ++y) {
        const int y0 = y * source.height / h;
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
            for (int c = 0; c < 4; ++c) q[c] = static_cast<std::uint8_t>(sum[c] / count);
        }
    }
    return out;
}

void decodeCover(AudioTags::Info& info) {
    if (info.picture.empty()) return;
    std::string error;
    std::shared_ptr<Image> image = Image::decode(info.picture.data(), info.picture.size(), &error);
    if (!image) {
        info.error = "the embedded picture does not decode: " + error;
        return;
    }
    info.coverSize = {image->width, image->height};
    if (std::max(image->width, image->height) > AudioTags::kMaxCoverSide) {
        image = reduced(*image, AudioTags::kMaxCoverSide);
    }
    info.cover = std::move(image);
}

}  // namespace

AudioTags::AudioTags(Engine& engine) : EngineService(engine) {}

AudioTags::~AudioTags() {
    for (auto& request : pending_) {
        if (request->work_.valid()) request->work_.wait();
    }
}

AudioTags::Info AudioTags::read(const std::filesystem::path& path) {
    silenceReader();
    Info info;
    std::error_code ec;
    // A pipe or device would block the reader forever.
    if (!std::filesystem::is_regular_file(path, ec)) {
        info.error = path.string() + ": not a readable file";
        return info;
    }
    // Without the audio properties: finding the first frame can mean scanning a whole file.
    TagLib::FileRef ref(path.c_str(), false);
    if (ref.isNull() || !ref.file()->isValid()) {
        info.error = path.string() + ": no tags that can be read";
        return info;
    }
    info.readable = true;
    const TagLib::PropertyMap properties = ref.file()->properties();
    if (properties.contains("TITLE")) {
        const TagLib::StringList& titles = properties["TITLE"];
        info.title = titles.isEmpty() ? std::string() : titles.front().to8Bit(true);
    }
    info.picture = firstPicture(ref.file());
    decodeCover(info);
    if (!info.error.empty()) info.error = path.string() + ": " + info.error;
    return info;
}

std::string AudioTags::write(const std::filesystem::path& path,
                             const std::optional<std::string>& title,
                             const std::vector<std::uint8_t>& picture,
                             const std::string& mimeType) {
    silenceReader();
    TagLib::FileRef ref(path.c_str());
    if (ref.isNull() || !ref.file()->isValid()) return "cannot open the tags of " + path.string();
    TagLib::File* file = ref.file();
    if (title) {
        TagLib::PropertyMap properties = file->properties();
        properties.replace("TITLE",
                           TagLib::StringList(TagLib::String(*title, TagLib::String::UTF8)));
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
    request->work_ =
        std::async(std::launch::async, [path = std::move(path)] { return read(path); });
    pending_.push_back(request);
    return request;
}

void AudioTags::frameBegin() {
    const std::uint64_t frame = engine().time().frameCount;
    std::erase_if(pending_, [&](const std::shared_ptr<Request>& r) {
        if (r->frame_ >= frame) return false;
        // As for decodes: without a window the reading is waited for, so runs repeat.
        if (AudioDevice::windowed() &&
            r->work_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            return false;
        }
        r->info_ = r->work_.get();
        r->done_ = true;
        return true;
    });
}

}  // namespace engine
