// Decoding the spa's pictures (every picture its three layouts name: bg_mask.csb, mask.csb and
// mask_ui.csb) from memory, as a page change does: the baked 1x PNGs, the same pixels as
// lossless WebP (encoded here, once, with the settings the bake uses for the 2x set), and the 2x
// set's WebP files. Each reports the bytes it decodes from and the time for the whole set.
#include <benchmark/benchmark.h>
#include <webp/encode.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"

using namespace engine;

namespace {

// Walks the layout tree depth first. The set keeps one entry for a picture that several nodes
// name, so it is decoded once per pass, and a node that is not an object ends its branch.
void collectPictures(const nlohmann::json& node, std::set<std::string>& names) {
    if (!node.is_object()) return;
    if (node.contains("picture") && node["picture"].is_string()) names.insert(node["picture"].get<std::string>());
    if (node.contains("children"))
        for (const auto& c : node["children"]) collectPictures(c, names);
}

// A layout that can't be read or parsed adds no names and the others still count. The names come
// out sorted, so each kind of set takes its pictures in the same order.
std::vector<std::string> spaPictures() {
    std::set<std::string> names;
    for (const char* layout : {"bg_mask.csb", "mask.csb", "mask_ui.csb"}) {
        std::vector<uint8_t> bytes;
        if (!FileUtils::getInstance().readBytes(layout, bytes)) continue;
        // The last argument turns exceptions off: malformed JSON gives a discarded value, which
        // the is_object test below rejects.
        const auto doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
        if (doc.is_object() && doc.contains("root")) collectPictures(doc["root"], names);
    }
    return {names.begin(), names.end()};
}

struct EncodedSet {
    std::vector<std::vector<uint8_t>> files;
    size_t bytes = 0;
};

// The values index the sets in encodedSet and are the benchmark's Arg numbers, so all three places
// must change together.
enum class Kind { PNG_1X, WEBP_1X, WEBP_2X };

// Builds a set on first use and keeps it for the life of the process, so later repetitions reuse
// the same bytes. A set that came out empty is tried again on the next call.
const EncodedSet& encodedSet(Kind kind) {
    static EncodedSet sets[3];
    EncodedSet& set = sets[static_cast<int>(kind)];
    if (!set.files.empty()) return set;
    FileUtils::getInstance().setSearchPaths({GLIMMORA_RES_DIR});
    for (const std::string& name : spaPictures()) {
        std::vector<uint8_t> file;
        if (kind == Kind::WEBP_2X) {
            // Swaps the extension: "mask1.png" is looked up as "2x/mask1.webp".
            const std::string stem = name.substr(0, name.rfind('.'));
            if (!FileUtils::getInstance().readBytes("2x/" + stem + ".webp", file)) continue;
        } else {
            if (!FileUtils::getInstance().readBytes(name, file)) continue;
            if (kind == Kind::WEBP_1X) {
                RefPtr<Image> image = Image::createFromPNGData(file.data(), file.size(), name);
                if (!image) continue;
                WebPConfig config;
                WebPPicture picture;
                WebPMemoryWriter writer;
                if (!WebPConfigInit(&config) || !WebPConfigLosslessPreset(&config, 6) || !WebPPictureInit(&picture))
                    continue;
                // Without this the import converts the pixels to YUV, which loses colour before
                // the lossless encoder sees them.
                picture.use_argb = 1;
                picture.width = image->getWidth();
                picture.height = image->getHeight();
                WebPMemoryWriterInit(&writer);
                picture.writer = WebPMemoryWrite;
                picture.custom_ptr = &writer;
                const bool ok = WebPPictureImportRGBA(&picture, image->getData(), image->getWidth() * 4) &&
                                WebPEncode(&config, &picture);
                // Replaces the PNG bytes with a copy of the encoded ones, which must happen before
                // the writer's memory is cleared below.
                if (ok) file.assign(writer.mem, writer.mem + writer.size);
                WebPPictureFree(&picture);
                WebPMemoryWriterClear(&writer);
                // Comes after both clean-up calls, so a failed encode releases its memory too.
                if (!ok) continue;
            }
        }
        set.bytes += file.size();
        set.files.push_back(std::move(file));
    }
    return set;
}

void BM_DecodeSpaPictures(benchmark::State& state) {
    const Kind kind = static_cast<Kind>(state.range(0));
    // Reading and encoding happen here, outside the timed loop.
    const EncodedSet& set = encodedSet(kind);
    if (set.files.empty()) {
        state.SkipWithError("no pictures found in the baked resources");
        return;
    }
    // One iteration decodes the whole set.
    for (auto _ : state)
        for (const auto& file : set.files) {
            RefPtr<Image> image = Image::createFromData(file.data(), file.size(), "bench");
            benchmark::DoNotOptimize(image.get());
        }
    state.counters["pictures"] = static_cast<double>(set.files.size());
    state.counters["file_bytes"] = static_cast<double>(set.bytes);
    state.SetLabel(kind == Kind::PNG_1X ? "1x PNG" : kind == Kind::WEBP_1X ? "1x lossless WebP" : "2x lossless WebP");
}
BENCHMARK(BM_DecodeSpaPictures)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
