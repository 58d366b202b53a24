// SPDX-License-Identifier: GPL-3.0-or-later
#include "OggFile.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>

namespace synth {
namespace {

// Encodes stereo audio to Ogg Vorbis and decodes a file again to find its peak. On the way out,
// samples become analysis blocks, blocks become packets, and packets enter the Ogg stream, from
// which `writePages` moves pages to disk. With `flush` it also forces out a partly filled page;
// without it, data waits until a page is ready.
bool writePages(std::ofstream& out, ogg_stream_state& os, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    }
    return static_cast<bool>(out);
}

}  // namespace

bool writeOgg(const std::filesystem::path& path, const Stereo& audio, const OggTags& tags,
              float quality) {
    std::filesystem::path tmp = path;
    // The suffix is appended, so "a.ogg" becomes "a.ogg.part" in the same folder and the final
    // rename need not cross file systems.
    tmp += ".part";
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;

    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, kRate, quality) != 0) {
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    for (const auto& [key, value] : tags) vorbis_comment_add_tag(&vc, key.c_str(), value.c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // Fixed serial: the same input gives the same file on every build.
    ogg_stream_init(&os, 0x52757665);

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing here ends the header pages, because Vorbis audio must begin on a fresh page.
    bool ok = writePages(out, os, true);

    constexpr std::size_t kChunk = 4096;
    std::size_t at = 0;
    bool eos = false;
    while (!eos && ok) {
        const std::size_t n = std::min(kChunk, audio.frames() - at);
        if (n == 0) {
            // Zero samples tell the encoder that the input is over. It then releases its remaining
            // blocks and marks the last packet `e_o_s`, which ends the outer loop; empty audio
            // comes here on the first pass.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            std::copy_n(audio.l.begin() + static_cast<std::ptrdiff_t>(at), n, buf[0]);
            std::copy_n(audio.r.begin() + static_cast<std::ptrdiff_t>(at), n, buf[1]);
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            at += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                // After a failed write the packets still drain, but the short circuit stops
                // further writing and keeps `ok` false.
                ok = ok && writePages(out, os, false);
                if (packet.e_o_s) eos = true;
            }
        }
    }
    ok = ok && writePages(out, os, true);

    // Teardown runs in reverse: the block depends on `vd`, and `vd` refers to `vi`, so `vi` goes
    // last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    out.close();
    // Closing flushes buffered bytes, so a full disk may show up only now; the stream is tested
    // again before the rename.
    if (!ok || !out) return false;
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

std::optional<float> decodedPeak(const std::filesystem::path& path) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return std::nullopt;
    float peak = 0.0f;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        // Even a gap in the data counts as failure, so a returned peak covers a decode without
        // reported errors.
        if (n < 0) {
            ov_clear(&vf);
            return std::nullopt;
        }
        if (n == 0) break;
        const int channels = ov_info(&vf, -1)->channels;
        for (int c = 0; c < channels; ++c) {
            // Float decoding does not clip, so overshoot from lossy coding shows as a peak above
            // 1.
            for (long i = 0; i < n; ++i) peak = std::max(peak, std::fabs(pcm[c][i]));
        }
    }
    ov_clear(&vf);
    return peak;
}

}  // namespace synth
