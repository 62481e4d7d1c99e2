#pragma once
// Reads skeleton data from the JSON export of the common skeletal-animation editor (format
// version 3.8; see docs/formats.md for the subset). Regions are looked up in the given atlas.
// Structural faults (bad JSON, a bone whose parent is unknown or comes later, a slot on an
// unknown bone) fail the read with one log line; a bad attachment or timeline is reported and
// left out; features outside the subset (constraints, events, deform ...) are skipped and
// named in one log line.
//
//   auto atlas = Atlas::createFromFile("girl.atlas");
//   auto data = SkeletonJson::readFile("girl.json", atlas.get());
#include <string>

#include "engine/skeleton/SkeletonData.h"

namespace engine {

class SkeletonJson {
public:
    // `scale` multiplies every length: bone positions and lengths, attachment placements and
    // sizes, mesh vertices and translate keys. `atlas` may be null (nothing will draw).
    static RefPtr<SkeletonData> readFile(const std::string& jsonFile, Atlas* atlas, float scale = 1);
    static RefPtr<SkeletonData> readText(const std::string& text, const std::string& nameForLog, Atlas* atlas,
                                         float scale = 1);
};

}  // namespace engine
