#pragma once
// Pictures carried inside particle files: a PNG, gzip- or zlib-compressed, then base64-encoded
// (line breaks and spaces allowed). Split from the particle reader because the three layers can
// each be wrong in their own way and each failure is reported by what went wrong.
//
//   std::string error;
//   RefPtr<Image> img = decodeTextureData(text, error);   // null and a reason on failure
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace engine {

// Standard base64 (A-Z a-z 0-9 + /, '=' padding); whitespace is skipped. False on any other
// character or a truncated group.
bool decodeBase64(const std::string& text, std::vector<uint8_t>& out);
// The same alphabet the other way, with padding and no line breaks.
std::string encodeBase64(const uint8_t* data, size_t size);

// Inflates a gzip or zlib stream; false on a damaged stream or when the output would pass
// `maxOutput` bytes.
bool inflateData(const uint8_t* data, size_t size, std::vector<uint8_t>& out, size_t maxOutput);

// The three steps together. Pictures larger than 2048 x 2048 are refused before decoding. On
// failure `error` says why, except when the PNG itself is damaged: the image decoder has then
// logged it under `nameForLog` and `error` is empty.
RefPtr<Image> decodeTextureData(const std::string& base64Text, const std::string& nameForLog, std::string& error);

}  // namespace engine
