/*
 * Turns float samples into a complete MP3 in memory through LAME. The order is fixed: settings,
 * lame_init_params, encode, flush, and last the info frame, which replaces the placeholder at the
 * start of the output. When a step throws, the unique_ptr closes the encoder.
 */
#include "Mp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace contentgen {

std::vector<uint8_t> Mp3Encoder::encode(const std::vector<float>& samples, int sampleRate, int kbps) {
    std::unique_ptr<lame_global_flags, decltype(&lame_close)> lame(lame_init(), lame_close);
    if (!lame) throw std::runtime_error("the MP3 encoder cannot start");
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    lame_set_in_samplerate(lame.get(), sampleRate);
    lame_set_out_samplerate(lame.get(), sampleRate);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_brate(lame.get(), kbps);
    lame_set_quality(lame.get(), 2);
    lame_set_bWriteVbrTag(lame.get(), 1);
    // With no ID3 tag in front, the info frame's place is offset 0, where it is copied at the end.
    lame_set_write_id3tag_automatic(lame.get(), 0);
    if (lame_init_params(lame.get()) < 0)
        throw std::runtime_error("the MP3 encoder refuses " + std::to_string(sampleRate) + " Hz at " +
                                 std::to_string(kbps) + " kbps");

    std::vector<short> pcm(samples.size());
    // Clamping first keeps the product within short: 1.5 becomes 1.0 and then 32767, and -1.0
    // becomes -32767.
    std::transform(samples.begin(), samples.end(), pcm.begin(),
                   [](float s) { return short(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767)); });
    // The encoder's own bound on its output: 1.25 bytes per sample plus 7200.
    std::vector<uint8_t> out(pcm.size() * 5 / 4 + 7200 + 7200);
    const int written =
        lame_encode_buffer(lame.get(), pcm.data(), pcm.data(), int(pcm.size()), out.data(), int(out.size()));
    if (written < 0) throw std::runtime_error("the MP3 encoder failed (" + std::to_string(written) + ")");
    // The second 7200 bytes of the buffer are for this call, which writes what the encoder still
    // holds: 44100 samples reserve 55125 + 14400 = 69525 bytes.
    const int flushed = lame_encode_flush(lame.get(), out.data() + written, int(out.size()) - written);
    if (flushed < 0) throw std::runtime_error("the MP3 encoder failed to finish (" + std::to_string(flushed) + ")");
    out.resize(size_t(written) + size_t(flushed));

    // The encoder left room for the info frame at the start; it can be written only now that
    // the length is known.
    unsigned char tag[2880];
    const size_t tagSize = lame_get_lametag_frame(lame.get(), tag, sizeof tag);
    // A size above the tag buffer is only the room LAME would need, with nothing written, so the
    // copy is skipped.
    if (tagSize > 0 && tagSize <= sizeof tag && tagSize <= out.size()) std::memcpy(out.data(), tag, tagSize);
    return out;
}

} // namespace contentgen
