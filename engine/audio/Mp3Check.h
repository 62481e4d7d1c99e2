#pragma once
// Finds damage in an MP3 file (MPEG audio layer III, as the bake's encoder writes) by walking its
// frame headers: each frame must start where the one before ends. The decoder plays past damage
// with gaps or noise and says nothing the player's log could use, so the loader names the file.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// The byte offset of the first place where a frame should start and none does (an ID3v2 tag
// at the start and an ID3v1 tag at the end are skipped), or -1 when every frame is whole.
long long firstDamagedMp3Byte(const std::vector<uint8_t>& bytes);

}  // namespace engine
