// Reading particle files: every key lands in its setting, inline pictures decode, and every kind
// of bad file gives one log line and an empty system.
#include "engine/ParticleTestSupport.h"
#include "engine/particle/TextureData.h"

using namespace engine;
using namespace particletest;

namespace {

// The two pixels differ in colour and alpha, so swapped pixels or channels would show when the
// picture is read back.
std::vector<uint8_t> tinyPng() {
    // 2 x 1: opaque red, half-transparent blue.
    const uint8_t rgba[8] = {255, 0, 0, 255, 0, 0, 255, 128};
    return pngBytes(2, 1, rgba);
}

}  // namespace


// Several settings have other names than their keys: maxRadius lands in startRadius, minRadius in
// endRadius, and the rotationStart keys in startSpin. A new key needs an entry in the input and in
// the expected table.
TEST_F(ParticleFixture, EveryKeyReachesItsSetting) {
    // Distinct values so that a key read into the wrong setting shows.
    Keys keys = {
        {"emitterType", "<integer>1</integer>"}, {"positionType", "<integer>2</integer>"},
        {"maxParticles", "<integer>300</integer>"}, {"duration", real(2.5)}, {"emissionRate", real(40)},
        {"particleLifespan", real(1.5)}, {"particleLifespanVariance", real(0.25)}, {"angle", real(91)},
        {"angleVariance", real(12)}, {"speed", real(80)}, {"speedVariance", real(8)}, {"gravityx", real(3)},
        {"gravityy", real(-4)}, {"radialAcceleration", real(5)}, {"radialAccelVariance", real(6)},
        {"tangentialAcceleration", real(7)}, {"tangentialAccelVariance", real(9)}, {"maxRadius", real(120)},
        {"maxRadiusVariance", real(11)}, {"minRadius", real(13)}, {"minRadiusVariance", real(14)},
        {"rotatePerSecond", real(15)}, {"rotatePerSecondVariance", real(16)}, {"startParticleSize", real(17)},
        {"startParticleSizeVariance", real(18)}, {"finishParticleSize", real(19)},
        {"finishParticleSizeVariance", real(21)}, {"rotationStart", real(22)}, {"rotationStartVariance", real(23)},
        {"rotationEnd", real(24)}, {"rotationEndVariance", real(26)}, {"startColorRed", real(0.1)},
        {"startColorGreen", real(0.2)}, {"startColorBlue", real(0.3)}, {"startColorAlpha", real(0.4)},
        {"startColorVarianceRed", real(0.05)}, {"startColorVarianceGreen", real(0.06)},
        {"startColorVarianceBlue", real(0.07)}, {"startColorVarianceAlpha", real(0.08)},
        {"finishColorRed", real(0.5)}, {"finishColorGreen", real(0.6)}, {"finishColorBlue", real(0.7)},
        {"finishColorAlpha", real(0.8)}, {"finishColorVarianceRed", real(0.01)},
        {"finishColorVarianceGreen", real(0.02)}, {"finishColorVarianceBlue", real(0.03)},
        {"finishColorVarianceAlpha", real(0.04)}, {"sourcePositionx", real(27)}, {"sourcePositiony", real(28)},
        {"sourcePositionVariancex", real(29)}, {"sourcePositionVariancey", real(31)},
        {"blendFuncSource", "<integer>770</integer>"}, {"blendFuncDestination", "<integer>1</integer>"},
        {"textureFileName", text("spark.png")}, {"configName", text("ignored")}, {"yCoordFlipped", real(1)},
    };
    ParticleConfig c;
    ASSERT_TRUE(loadParticleConfig(writePlist("all.plist", keys), c));
    // The input also holds configName and yCoordFlipped, which no expectation below looks at. They
    // must pass without a log line.
    EXPECT_TRUE(logLines.empty());
    EXPECT_EQ(c.mode, EmitterMode::Radial);
    EXPECT_EQ(c.positionType, PositionType::Grouped);
    EXPECT_EQ(c.maxParticles, 300);
    const std::pair<float, float> expected[] = {
        {c.duration, 2.5f}, {c.emissionRate, 40}, {c.life, 1.5f}, {c.lifeVar, 0.25f}, {c.angle, 91},
        {c.angleVar, 12}, {c.speed, 80}, {c.speedVar, 8}, {c.gravity.x, 3}, {c.gravity.y, -4},
        {c.radialAccel, 5}, {c.radialAccelVar, 6}, {c.tangentialAccel, 7}, {c.tangentialAccelVar, 9},
        {c.startRadius, 120}, {c.startRadiusVar, 11}, {c.endRadius, 13}, {c.endRadiusVar, 14},
        {c.rotatePerSecond, 15}, {c.rotatePerSecondVar, 16}, {c.startSize, 17}, {c.startSizeVar, 18},
        {c.endSize, 19}, {c.endSizeVar, 21}, {c.startSpin, 22}, {c.startSpinVar, 23}, {c.endSpin, 24},
        {c.endSpinVar, 26}, {c.startColor.r, 0.1f}, {c.startColor.g, 0.2f}, {c.startColor.b, 0.3f},
        {c.startColor.a, 0.4f}, {c.startColorVar.r, 0.05f}, {c.startColorVar.g, 0.06f},
        {c.startColorVar.b, 0.07f}, {c.startColorVar.a, 0.08f}, {c.endColor.r, 0.5f}, {c.endColor.g, 0.6f},
        {c.endColor.b, 0.7f}, {c.endColor.a, 0.8f}, {c.endColorVar.r, 0.01f}, {c.endColorVar.g, 0.02f},
        {c.endColorVar.b, 0.03f}, {c.endColorVar.a, 0.04f}, {c.sourcePosition.x, 27}, {c.sourcePosition.y, 28},
        {c.sourcePositionVar.x, 29}, {c.sourcePositionVar.y, 31},
    };
    // The settings carry no names in the table, so the message gives the index: "setting 4" is the
    // fifth pair, the angle.
    for (size_t i = 0; i < sizeof expected / sizeof expected[0]; ++i)
        EXPECT_FLOAT_EQ(expected[i].first, expected[i].second) << "setting " << i;
    // Straight-alpha SRC_ALPHA, ONE becomes ONE, ONE on premultiplied textures.
    EXPECT_EQ(c.blend, BlendFunc::fromStraightAlpha(0x0302, 1));
    // Checked apart from the line above, which would still pass if fromStraightAlpha left the
    // source factor as SRC_ALPHA. The 770 in the file is 0x0302 in decimal.
    EXPECT_EQ(c.blend.src, 1u);
    EXPECT_EQ(c.textureFileName, "spark.png");
    // No inline data was given, so there is no picture. This test writes no spark.png and still
    // expects an empty log, so loading the config just records the name.
    EXPECT_FALSE(c.textureImage);

    // Three getters confirm that the settings also get from the config into a live system.
    auto sys = ParticleSystem::createWithConfig(c);
    EXPECT_EQ(sys->getTotalParticles(), 300);
    EXPECT_FLOAT_EQ(sys->getDuration(), 2.5f);
    EXPECT_FLOAT_EQ(sys->getEmissionRate(), 40);
}

TEST_F(ParticleFixture, ExistingTextureFileWinsOverInlineData) {
    // The content is not a PNG, which shows that finding the file is enough at this stage; it is
    // not decoded here.
    writeFile("spark.png", "not read here");
    Keys keys = stillEmitter();
    keys["textureFileName"] = text("spark.png");
    // Decoding this would fail the load, as the "base64" row in the table of bad files shows. A
    // successful load therefore proves that the inline data was left alone.
    keys["textureImageData"] = text("!!! not even base64, and never needed");
    ParticleConfig c;
    ASSERT_TRUE(loadParticleConfig(writePlist("beside.plist", keys), c));
    EXPECT_EQ(c.textureFileName, "spark.png");
    EXPECT_FALSE(c.textureImage);
}

TEST_F(ParticleFixture, InlineTextureDataDecodesFromGzipAndZlib) {
    const std::vector<uint8_t> png = tinyPng();
    // In zlib's numbering, 15 is the largest window with a zlib header, and adding 16 asks for a
    // gzip header instead. The loader has to tell the two apart from the data itself.
    for (int windowBits : {31, 15}) {
        Keys keys = stillEmitter();
        // This names a file that does not exist, which is what sends the loader to the inline
        // data.
        keys["textureFileName"] = text("not-shipped.png");
        keys["textureImageData"] = text(base64(compress(png, windowBits)));
        ParticleConfig c;
        ASSERT_TRUE(loadParticleConfig(writePlist("inline.plist", keys), c)) << windowBits;
        ASSERT_TRUE(c.textureImage) << windowBits;
        EXPECT_EQ(c.textureImage->getWidth(), 2);
        EXPECT_EQ(c.textureImage->getHeight(), 1);
        // The second pixel was written as blue 255 with alpha 128. Blue still reads 255, so the
        // decoded picture is kept in straight alpha; premultiplying would have made it about 128.
        const uint8_t* blue = c.textureImage->pixel(1, 0);
        EXPECT_EQ(blue[2], 255);
        EXPECT_EQ(blue[3], 128);
        EXPECT_EQ(c.textureImage->pixel(0, 0)[0], 255);
    }
    // Falling back to the inline picture is a normal path, so the absent file is not reported.
    EXPECT_TRUE(logLines.empty());
}

TEST(ParticleTextureData, Base64SkipsWhitespaceAndRefusesStrayCharacters) {
    std::vector<uint8_t> out;
    // Without the newline and space there are two groups of four: "SGVs" gives "Hel" and "bG8="
    // gives "lo". Whitespace must not count towards a group.
    ASSERT_TRUE(decodeBase64("SGVs\n bG8=", out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "Hello");
    EXPECT_FALSE(decodeBase64("SGVsbG8", out)) << "truncated group";
    EXPECT_FALSE(decodeBase64("SG=VsbG8", out)) << "padding inside";
    // This has eight characters, the right length for two groups, so it is refused for the '*'
    // alone.
    EXPECT_FALSE(decodeBase64("SGVs*G8=", out));
}

// The limit applies to the unpacked size, as a small packed input can grow enormously. It is
// inclusive: 100000 bytes fit a limit of 100000 and fail with 99999.
TEST(ParticleTextureData, InflateStopsAtTheOutputLimit) {
    std::vector<uint8_t> zeros(100000, 0), out;
    const std::vector<uint8_t> packed = compress(zeros, 15);
    EXPECT_TRUE(inflateData(packed.data(), packed.size(), out, zeros.size()));
    EXPECT_EQ(out.size(), zeros.size());
    EXPECT_FALSE(inflateData(packed.data(), packed.size(), out, zeros.size() - 1));
    // The limit is large enough here, so the failure comes from input that ends before the stream
    // does.
    EXPECT_FALSE(inflateData(packed.data(), packed.size() / 2, out, zeros.size())) << "truncated stream";
}

namespace {

// what goes into both the file name and the test name, so each row needs its own, made of letters,
// digits or underscores as GoogleTest requires.
struct BadFile {
    const char* what;
    std::string content;  // "" for a file that does not exist
    const char* item;     // expected in the log line
};

// Starts from a valid emitter and replaces or adds one key, so that the log line can be blamed on
// that key.
std::string withKey(const std::string& key, const std::string& value) {
    Keys keys = stillEmitter();
    keys[key] = value;
    return plistText(keys);
}

std::string withoutKey(const std::string& key) {
    Keys keys = stillEmitter();
    keys.erase(key);
    return plistText(keys);
}

// Names a picture file that does not exist, because an existing one would keep the data from being
// decoded.
std::string inlineData(const std::string& data) {
    Keys keys = stillEmitter();
    keys["textureFileName"] = text("not-shipped.png");
    keys["textureImageData"] = text(data);
    return plistText(keys);
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadFile. It shows the short name in place of the whole file content.
void PrintTo(const BadFile& b, std::ostream* os) { *os << b.what; }

class ParticleBadFiles : public ParticleFixture, public ::testing::WithParamInterface<BadFile> {};

}  // namespace

// A bad file still yields a usable object: create returns a system that can be added to a scene
// and run, but holds no particles and draws nothing. Callers need no null check for these cases.
TEST_P(ParticleBadFiles, LogOneLineAndGiveAnEmptySystem) {
    const BadFile& bad = GetParam();
    const std::string name = std::string("bad-") + bad.what + ".plist";
    if (!bad.content.empty()) writeFile(name, bad.content);
    auto sys = ParticleSystem::create(name);
    ASSERT_TRUE(sys);
    // Exactly one line: a loader that logged again at an outer level, or for each later key, would
    // fail here.
    EXPECT_EQ(logLines.size(), 1u) << (logLines.empty() ? "" : logLines[0]);
    EXPECT_EQ(linesContaining(name, bad.item), 1) << (logLines.empty() ? "" : logLines[0]);
    scene->addChild(sys);
    // The plain still emitter would have about ten particles after this second, so the zero below
    // means something.
    run(1.0f);
    EXPECT_EQ(sys->getTotalParticles(), 0);
    EXPECT_EQ(sys->getParticleCount(), 0);
    EXPECT_TRUE(sys->buildVertices(AffineTransform::identity()).empty());
}

// The rows go from the file as a whole, through single values, to the stages of inline data:
// base64, gzip, PNG. Some are near misses: "12abc" starts with a number, 1e300 fits a double but
// not a float, and 1.5 lies between two valid position types.
INSTANTIATE_TEST_SUITE_P(
    Table, ParticleBadFiles,
    ::testing::Values(
        BadFile{"missing", "", "not found"}, BadFile{"notxml", "this is { not xml", "not XML"},
        BadFile{"array", "<plist><array><real>1</real></array></plist>", "<dict>"},
        BadFile{"nokeyvalue", "<plist><dict><key>maxParticles</key></dict></plist>", "maxParticles"},
        BadFile{"stringnumber", withKey("maxParticles", text("lots")), "maxParticles"},
        BadFile{"dictnumber", withKey("speed", "<dict/>"), "speed"},
        BadFile{"numbertext", withKey("textureFileName", real(3)), "textureFileName"},
        BadFile{"infinite", withKey("particleLifespan", "<real>inf</real>"), "particleLifespan"},
        BadFile{"garbagenumber", withKey("angle", "<real>12abc</real>"), "angle"},
        BadFile{"hugenumber", withKey("gravityx", "<real>1e300</real>"), "gravityx"},
        BadFile{"nolife", withoutKey("particleLifespan"), "particleLifespan"},
        BadFile{"negativemax", withKey("maxParticles", real(-3)), "maxParticles"},
        BadFile{"negativerate", withKey("emissionRate", real(-3)), "emissionRate"},
        BadFile{"emittertype", withKey("emitterType", real(3)), "emitterType"},
        BadFile{"positiontype", withKey("positionType", real(1.5)), "positionType"},
        BadFile{"blend", withKey("blendFuncSource", real(12345)), "blendFuncSource"},
        BadFile{"base64", inlineData("%%%%"), "base64"},
        BadFile{"notgzip", inlineData(base64({1, 2, 3, 4, 5, 6, 7, 8})), "gzip"},
        BadFile{"notpng", inlineData(base64(compress({'h', 'e', 'l', 'l', 'o'}, 31))), "PNG"},
        BadFile{"badpng", inlineData(base64(compress([] {
                    std::vector<uint8_t> png = tinyPng();
                    // A PNG ends with a 12-byte IEND chunk, so dropping 20 bytes also cuts 8 bytes
                    // from the chunk before it. The signature stays whole, and the failure comes
                    // later than in the "notpng" row.
                    png.resize(png.size() - 20);
                    return png;
                }(), 31))),
                ""}),
    [](const auto& info) { return std::string(info.param.what); });

// Too large a pool is a warning and not an error: the load succeeds with the limit in place of
// 1e9, and one line names the key. A negative maxParticles, by contrast, is refused in the table
// above.
TEST_F(ParticleFixture, OversizedPoolIsCappedAndSaidSo) {
    ParticleConfig c;
    EXPECT_TRUE(loadParticleConfig(writePlist("huge.plist", [] {
        Keys keys = stillEmitter();
        keys["maxParticles"] = real(1e9);
        return keys;
    }()), c));
    EXPECT_EQ(c.maxParticles, ParticleConfig::kMaxParticlesLimit);
    EXPECT_EQ(linesContaining("huge.plist", "maxParticles"), 1);
}

// An element with no text counts as zero, whether written as an open and close pair or
// self-closed. Text that is present but malformed, such as "12abc", is still an error.
TEST_F(ParticleFixture, EmptyNumberElementsReadAsZero) {
    Keys keys = stillEmitter();
    keys["gravityy"] = "<integer></integer>";
    keys["angle"] = "<real/>";
    ParticleConfig c;
    ASSERT_TRUE(loadParticleConfig(writePlist("empty-numbers.plist", keys), c));
    EXPECT_EQ(c.gravity.y, 0.0f);
    EXPECT_EQ(c.angle, 0.0f);
}
