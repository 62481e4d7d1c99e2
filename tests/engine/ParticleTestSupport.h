#pragma once
// Helpers shared by the particle tests: particle files written into a scratch folder on the
// search path, and a running scene driven by the virtual clock.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <zlib.h>

#include <map>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/Director.h"

namespace particletest {

// Keys of a particle file to their XML value elements.
using Keys = std::map<std::string, std::string>;

inline std::string real(double v) { return "<real>" + std::to_string(v) + "</real>"; }
inline std::string text(const std::string& s) { return "<string>" + s + "</string>"; }

// A still emitter: one particle every 0.1 s living 5 s, size 10, at the node's origin.
inline Keys stillEmitter() {
    return {{"emitterType", real(0)},           {"maxParticles", real(100)},    {"duration", real(-1)},
            {"emissionRate", real(10)},         {"particleLifespan", real(5)},  {"startParticleSize", real(10)},
            {"finishParticleSize", real(-1)},   {"textureFileName", text("dot.png")}};
}

inline std::string plistText(const Keys& keys) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& kv : keys) s += "  <key>" + kv.first + "</key>\n  " + kv.second + "\n";
    return s + "</dict>\n</plist>\n";
}

// A PNG file's bytes for RGBA pixels, rows from the top.
inline std::vector<uint8_t> pngBytes(int width, int height, const uint8_t* rgba) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(width);
    img.height = static_cast<png_uint_32>(height);
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&img, nullptr, &size, 0, rgba, 0, nullptr));
    std::vector<uint8_t> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&img, out.data(), &size, 0, rgba, 0, nullptr));
    out.resize(size);
    return out;
}

// windowBits 15 writes a zlib header, 31 a gzip header.
inline std::vector<uint8_t> compress(const std::vector<uint8_t>& in, int windowBits) {
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<uint8_t> out(deflateBound(&zs, in.size()) + 32);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Base64 wrapped over several lines, as exporters write it.
inline std::string base64(const std::vector<uint8_t>& in) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t n = uint32_t(in[i]) << 16;
        if (i + 1 < in.size()) n |= uint32_t(in[i + 1]) << 8;
        if (i + 2 < in.size()) n |= in[i + 2];
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < in.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < in.size() ? digits[n & 63] : '=';
        if (i % 48 == 45) out += "\n\t";
    }
    return out;
}

class ParticleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        engine::seedRandom(4242);
        // A folder per test: ctest runs tests in parallel processes.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string test = std::string(info->test_suite_name()) + "." + info->name();
        for (char& ch : test)
            if (ch == '/') ch = '_';
        _folder = std::string(GLIMMORA_BINARY_DIR) + "/particle-test-files";
        ::mkdir(_folder.c_str(), 0755);
        _folder += "/" + test;
        ::mkdir(_folder.c_str(), 0755);
        _savedPaths = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().addSearchPath(_folder, true);
        engine::setLogHook([this](const std::string& line) { logLines.push_back(line); }, true);
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        engine::setLogHook(nullptr);
        engine::Director::getInstance()->reset();
        engine::FileUtils::getInstance().setSearchPaths(_savedPaths);
    }

    std::string writeFile(const std::string& name, const std::string& content) {
        std::string path = _folder + "/" + name;
        EXPECT_TRUE(engine::FileUtils::writeBytes(path, content.data(), content.size()));
        return name;
    }
    std::string writePlist(const std::string& name, const Keys& keys) { return writeFile(name, plistText(keys)); }

    // A system from the keys, added to the running scene (or to `parent`).
    engine::RefPtr<engine::ParticleSystem> add(const Keys& keys, engine::Node* parent = nullptr) {
        auto sys = engine::ParticleSystem::create(writePlist("system.plist", keys));
        (parent ? parent : scene.get())->addChild(sys);
        return sys;
    }

    // Advances the clock by whole frames of 1/60 s.
    static void run(float seconds) {
        int frames = static_cast<int>(seconds * 60 + 0.5f);
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->step(1.0f / 60);
    }

    int linesContaining(const std::string& a, const std::string& b = "") const {
        int n = 0;
        for (const auto& l : logLines)
            if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) ++n;
        return n;
    }

    engine::RefPtr<engine::Scene> scene;
    std::vector<std::string> logLines;

private:
    std::string _folder;
    std::vector<std::string> _savedPaths;
};

// Centre and side length of each particle's quad, as drawn.
struct Quad {
    engine::Vec2 centre;
    float side;
};
inline std::vector<Quad> quads(engine::ParticleSystem& sys) {
    const auto& v = sys.buildVertices(sys.getNodeToWorldTransform());
    std::vector<Quad> out;
    for (size_t i = 0; i + 3 < v.size(); i += 4) {
        engine::Vec2 c((v[i].x + v[i + 3].x) * 0.5f, (v[i].y + v[i + 3].y) * 0.5f);
        out.push_back({c, engine::Vec2(v[i].x, v[i].y).distance(engine::Vec2(v[i + 1].x, v[i + 1].y))});
    }
    return out;
}

}  // namespace particletest
