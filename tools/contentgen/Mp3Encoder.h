// Encodes mono samples as a constant-bitrate MP3 file. The first frame is an info frame that
// records the encoder's delay and padding, so players that read it can loop without a gap.
#pragma once

#include <cstdint>
#include <vector>

namespace contentgen {

class Mp3Encoder {
public:
    // Throws std::runtime_error when the encoder refuses the rate or the bitrate.
    static std::vector<uint8_t> encode(const std::vector<float>& samples, int sampleRate, int kbps);

    Mp3Encoder() = delete;
};

} // namespace contentgen
