/*
 * Parses a JSON layout and turns its root object into a tree of nodes. Reading from a file only
 * loads the text and passes it to the string version, which checks the document's outer shape and
 * then runs a builder on the root. The builder makes a node, sets its properties through typed
 * read helpers, then calls itself for each child object, extending a path that serves the log
 * lines. The helpers share one contract: an absent key gives the default silently, a bad value
 * gives the default and a log line. Once the builder has started, bad content no longer makes the
 * result null.
 */
#include "engine/ui/LayoutReader.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

using json = nlohmann::json;

// A JSON number as a finite float, or false (NaN, infinities and values beyond float range
// would poison transforms).
bool finiteFloat(const json& v, float& out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    // The range is tested on the double because converting an out-of-range double to float is
    // undefined. For example 1e39 fails here, while 0.1 passes and is merely rounded.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

// A JSON number that holds a whole value, as a 64-bit integer; integral floats (255.0) count.
bool wholeNumber(const json& v, long long& out) {
    // This test has to come first: is_number_integer() is also true for unsigned values, and
    // reading a huge one as signed would wrap it.
    if (v.is_number_unsigned()) {
        auto u = v.get<unsigned long long>();
        // Values too large for long long saturate: 18446744073709551615 becomes
        // 9223372036854775807, which the callers' range checks then reject. Wrapped to -1, it
        // could pass as a valid tag.
        out = u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                  ? std::numeric_limits<long long>::max()
                  : static_cast<long long>(u);
        return true;
    }
    if (v.is_number_integer()) {
        out = v.get<long long>();
        return true;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // The limit 9.0e18 lies below 2^63 (about 9.22e18), so the cast below is always defined.
        // 255.5 fails the floor test, 1e19 the limit.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e18) return false;
        out = static_cast<long long>(d);
        return true;
    }
    return false;
}

// Builds one tree from a parsed document. Each key is checked on its own; a bad value is
// reported with the node's path and replaced by the key's default, so one typo costs one
// property, never the layout.
class TreeBuilder {
public:
    explicit TreeBuilder(const std::string& source) : _source(source) {}

    // Builds the node for obj and, through addChildren, everything below it. Both callers have
    // checked that obj is an object; depth is 1 for the root and grows by one per level.
    RefPtr<Node> build(const json& obj, const std::string& path, int depth) {
        const bool sprite = readType(obj, path) == "sprite";
        const std::string picture = readString(obj, "picture", path, "");
        RefPtr<Node> node = sprite ? makeSprite(obj, path, picture) : RefPtr<Node>(Node::create());
        if (!sprite) {
            if (!picture.empty()) report(path, "picture \"%s\" ignored: only sprites show pictures", picture.c_str());
            // On a plain node the flips are still read, so a value of the wrong type is reported
            // too; an explicit false passes silently.
            for (const char* flip : {"flipX", "flipY"})
                if (readBool(obj, flip, path, false)) report(path, "%s ignored: only sprites flip", flip);
        }

        node->setName(readString(obj, "name", path, ""));
        node->setTag(readInt(obj, "tag", path, Node::INVALID_TAG, kMinInt, kMaxInt));
        node->setUserInt(readInt(obj, "userInt", path, 0, kMinInt, kMaxInt));
        node->setPosition(readPair(obj, "position", path, Vec2(0, 0), false));
        // The default anchor depends on the type: the centre for a sprite, the bottom-left corner
        // for a plain node.
        node->setAnchorPoint(readPair(obj, "anchor", path, sprite ? Vec2(0.5f, 0.5f) : Vec2(0, 0), false));
        if (obj.contains("size")) {
            // A sprite keeps its picture's size unless the file gives one that is valid.
            const Size& current = node->getContentSize();
            Vec2 s = readPair(obj, "size", path, Vec2(current.width, current.height), true);
            node->setContentSize(Size(s.x, s.y));
        }
        Vec2 scale = readPair(obj, "scale", path, Vec2(1, 1), false);
        node->setScale(scale.x, scale.y);
        node->setRotation(readFloat(obj, "rotation", path, 0));
        node->setVisible(readBool(obj, "visible", path, true));
        // The 0-255 limits make the cast lossless: 300 gives the default 255, where a bare cast
        // would give 44.
        node->setOpacity(static_cast<uint8_t>(readInt(obj, "opacity", path, 255, 0, 255)));
        node->setColor(readColor(obj, path));
        node->setLocalZOrder(readInt(obj, "zOrder", path, 0, kMinInt, kMaxInt));

        addChildren(*node, obj, path, depth);
        return node;
    }

private:
    static constexpr long long kMinInt = std::numeric_limits<int>::min();
    static constexpr long long kMaxInt = std::numeric_limits<int>::max();

    // The implicit this counts as argument 1, so format is the third and the variable arguments
    // start at the fourth.
    ENGINE_PRINTF(3, 4) void report(const std::string& path, const char* format, ...) {
        char message[512];
        va_list args;
        va_start(args, format);
        // vsnprintf cuts the message at 511 characters and terminates it. The path and source name
        // are passed on separately, so a long value does not cut them off.
        std::vsnprintf(message, sizeof message, format, args);
        va_end(args);
        logFault("%s: %s: %s", _source.c_str(), path.c_str(), message);
    }

    void reportType(const std::string& path, const char* key, const json& v, const char* expected) {
        report(path, "%s is %s, expected %s", key, v.type_name(), expected);
    }

    std::string readType(const json& obj, const std::string& path) {
        std::string type = readString(obj, "type", path, "node");
        if (type != "node" && type != "sprite") {
            report(path, "unknown type \"%s\", read as a node", type.c_str());
            return "node";
        }
        return type;
    }

    RefPtr<Node> makeSprite(const json& obj, const std::string& path, const std::string& picture) {
        auto given = obj.find("picture");
        if (picture.empty()) {
            // The picture is empty here when the key is absent, has the wrong type or holds "".
            // Only the last is reported, since readString has already logged a wrong type.
            if (given != obj.end() && given->is_string()) report(path, "picture is empty");
        } else if (!FileUtils::getInstance().isFileExist(picture)) {
            report(path, "picture \"%s\" not found", picture.c_str());
        }
        RefPtr<Sprite> sprite = picture.empty() ? Sprite::create() : Sprite::create(picture);
        sprite->setFlippedX(readBool(obj, "flipX", path, false));
        sprite->setFlippedY(readBool(obj, "flipY", path, false));
        return sprite;
    }

    void addChildren(Node& node, const json& obj, const std::string& path, int depth) {
        auto it = obj.find("children");
        if (it == obj.end()) return;
        if (!it->is_array()) {
            reportType(path, "children", *it, "an array of nodes");
            return;
        }
        // An empty array leaves before the depth check, so a node at the deepest level may carry
        // one without a report.
        if (it->empty()) return;
        // With the root at depth 1, a node at depth 64 is still built but its children, which
        // would be at 65, are dropped.
        if (depth >= LayoutReader::MAX_DEPTH) {
            if (!_reportedDepth)
                report(path, "nodes nested deeper than %d levels are dropped", LayoutReader::MAX_DEPTH);
            _reportedDepth = true;
            return;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const json& c = (*it)[i];
            if (!c.is_object()) {
                report(path, "children[%zu] is %s, expected a node", i, c.type_name());
                // A bad entry is skipped but keeps its index: in [5, {}] the second entry is still
                // logged as "#1".
                continue;
            }
            // The child is complete, with its own subtree, name and z-order, before it is attached
            // to the parent.
            node.addChild(build(c, path + "/" + pathSegment(c, i), depth + 1));
        }
    }

    // A child's part of a path: its name, or its place among its siblings when it has none.
    static std::string pathSegment(const json& child, size_t index) {
        // Looks the name up directly instead of through readString, which would log a name of the
        // wrong type a second time when the child is built.
        auto it = child.find("name");
        if (it != child.end() && it->is_string() && !it->get_ref<const std::string&>().empty())
            return it->get<std::string>();
        return "#" + std::to_string(index);
    }

    std::string readString(const json& obj, const char* key, const std::string& path, const std::string& def) {
        auto it = obj.find(key);
        if (it == obj.end()) return def;
        if (!it->is_string()) {
            reportType(path, key, *it, "a string");
            return def;
        }
        return it->get<std::string>();
    }

    bool readBool(const json& obj, const char* key, const std::string& path, bool def) {
        auto it = obj.find(key);
        if (it == obj.end()) return def;
        if (!it->is_boolean()) {
            reportType(path, key, *it, "true or false");
            return def;
        }
        return it->get<bool>();
    }

    int readInt(const json& obj, const char* key, const std::string& path, int def, long long low, long long high) {
        auto it = obj.find(key);
        if (it == obj.end()) return def;
        long long v;
        if (!wholeNumber(*it, v)) {
            reportType(path, key, *it, "a whole number");
            return def;
        }
        // The callers pass limits that fit an int, so the cast below cannot lose anything.
        if (v < low || v > high) {
            report(path, "%s %lld out of range %lld-%lld", key, v, low, high);
            return def;
        }
        return static_cast<int>(v);
    }

    float readFloat(const json& obj, const char* key, const std::string& path, float def) {
        auto it = obj.find(key);
        if (it == obj.end()) return def;
        float v;
        if (!finiteFloat(*it, v)) {
            reportType(path, key, *it, "a finite number");
            return def;
        }
        return v;
    }

    Vec2 readPair(const json& obj, const char* key, const std::string& path, Vec2 def, bool nonNegative) {
        auto it = obj.find(key);
        if (it == obj.end()) return def;
        float x, y;
        // The order matters: the array and size tests guard the indexing after them. The pair is
        // taken whole or not at all, so [10, "a"] gives the default for both numbers.
        if (!it->is_array() || it->size() != 2 || !finiteFloat((*it)[0], x) || !finiteFloat((*it)[1], y)) {
            report(path, "%s must be an array of 2 finite numbers", key);
            return def;
        }
        // Only "size" asks for this check; positions, anchors and scales may be negative. Zero
        // passes.
        if (nonNegative && (x < 0 || y < 0)) {
            report(path, "%s [%g, %g] out of range: negative", key, x, y);
            return def;
        }
        return Vec2(x, y);
    }

    Color3B readColor(const json& obj, const std::string& path) {
        auto it = obj.find("color");
        if (it == obj.end()) return Color3B::white();
        // The components stay wide until the range check, so 256 is rejected instead of wrapping
        // to 0. One bad component turns the whole colour white.
        long long c[3];
        if (!it->is_array() || it->size() != 3 || !wholeNumber((*it)[0], c[0]) || !wholeNumber((*it)[1], c[1]) ||
            !wholeNumber((*it)[2], c[2])) {
            report(path, "color must be an array of 3 whole numbers");
            return Color3B::white();
        }
        for (long long v : c)
            if (v < 0 || v > 255) {
                report(path, "color [%lld, %lld, %lld] out of range 0-255", c[0], c[1], c[2]);
                return Color3B::white();
            }
        return Color3B(static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2]));
    }

    // A reference, not a copy: the string must outlive the builder.
    const std::string& _source;
    // Set once per builder, so one document logs the depth limit a single time however many
    // branches exceed it.
    bool _reportedDepth = false;
};

}  // namespace

RefPtr<Node> LayoutReader::createNodeWithFile(const std::string& fileName) {
    std::string text;
    if (!FileUtils::getInstance().readText(fileName, text)) {
        logFault("%s: layout file not found", fileName.c_str());
        return nullptr;
    }
    return createNodeWithString(text, fileName);
}

RefPtr<Node> LayoutReader::createNodeWithString(const std::string& text, const std::string& sourceName) {
    json doc;
    try {
        // Empty text also throws, so an empty file is logged as not a layout.
        doc = json::parse(text);
    } catch (const json::exception& e) {
        logFault("%s: not a layout: %s", sourceName.c_str(), e.what());
        return nullptr;
    }
    if (!doc.is_object()) {
        logFault("%s: not a layout: the document is %s, expected an object", sourceName.c_str(), doc.type_name());
        return nullptr;
    }
    // The version never stops the load: an absent one is accepted silently, while 0, 2 or "1" each
    // log a line and reading goes on.
    auto version = doc.find("version");
    if (version != doc.end()) {
        long long v;
        if (!wholeNumber(*version, v))
            logFault("%s: version is %s, expected a whole number", sourceName.c_str(), version->type_name());
        else if (v > FORMAT_VERSION)
            logFault("%s: version %lld is newer than %d; keys this reader does not know are ignored", sourceName.c_str(), v,
                FORMAT_VERSION);
        else if (v < FORMAT_VERSION)
            logFault("%s: version %lld out of range; read as version %d", sourceName.c_str(), v, FORMAT_VERSION);
    }
    auto root = doc.find("root");
    if (root == doc.end() || !root->is_object()) {
        logFault("%s: not a layout: no root node", sourceName.c_str());
        return nullptr;
    }
    // The builder is a temporary that lives until this statement ends, so its reference to
    // sourceName stays valid throughout.
    return TreeBuilder(sourceName).build(*root, "root", 1);
}

}  // namespace engine
