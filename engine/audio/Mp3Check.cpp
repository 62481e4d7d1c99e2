/*
 * Checks a whole MP3 held in memory by hopping from one frame header to the next. The walk starts
 * after a leading ID3v2 tag and stops before a trailing ID3v1 tag. Each header gives the length of
 * its own frame, so damage shows as a hop that lands on no valid header or runs past the end.
 * Audio data inside a frame is not examined.
 */
#include "engine/audio/Mp3Check.h"

namespace engine {

namespace {

// The length in bytes of the layer III frame whose header starts at p, or 0 when p holds none.
size_t frameLength(const uint8_t* p) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return 0;
    const int version = (p[1] >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const int layer = (p[1] >> 1) & 3;    // 1 layer III
    const int bitrateIndex = p[2] >> 4, rateIndex = (p[2] >> 2) & 3, padding = (p[2] >> 1) & 1;
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return 0;
    static const int kBitrates[2][15] = {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
                                         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
    static const int kRates[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const int rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const long bitrate = kBitrates[mpeg1 ? 0 : 1][bitrateIndex] * 1000L;
    // The division drops its fraction: MPEG-1 at 128 kbit/s and 44100 Hz gives 144 * 128000 /
    // 44100 = 417 bytes, or 418 with the padding bit.
    return static_cast<size_t>((mpeg1 ? 144 : 72) * bitrate / rate + padding);
}

}  // namespace

long long firstDamagedMp3Byte(const std::vector<uint8_t>& bytes) {
    size_t at = 0, end = bytes.size();
    if (end >= 10 && bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3') {
        // The size has seven bits per byte and leaves out the 10-byte header and the optional
        // 10-byte footer.
        const size_t size = (size_t{bytes[6]} & 0x7F) << 21 | (size_t{bytes[7]} & 0x7F) << 14 | (size_t{bytes[8]} & 0x7F) << 7 |
                            (size_t{bytes[9]} & 0x7F);
        at = 10 + size + ((bytes[5] & 0x10) ? 10 : 0);
    }
    if (end >= 128 && bytes[end - 128] == 'T' && bytes[end - 127] == 'A' && bytes[end - 126] == 'G') end -= 128;
    if (at >= end) return static_cast<long long>(at > bytes.size() ? bytes.size() : at);
    while (at < end) {
        const size_t length = at + 4 <= end ? frameLength(&bytes[at]) : 0;
        if (length == 0 || at + length > end) return static_cast<long long>(at);
        at += length;
    }
    return -1;
}

}  // namespace engine
