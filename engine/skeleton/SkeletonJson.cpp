#include "engine/skeleton/SkeletonJson.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// Keeps the file's key order: skins list their attachments in it.
using Json = nlohmann::ordered_json;

// Numbers beyond this are faults; keeping them finite keeps the pose arithmetic finite.
constexpr double kMaxNumber = 1e9;
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

float num(const Json& o, const char* key, float def) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number()) return def;
    return static_cast<float>(std::clamp(it->get<double>(), -kMaxNumber, kMaxNumber));
}

std::string str(const Json& o, const char* key, const std::string& def = std::string()) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : def;
}

bool hexByte(const std::string& s, size_t at, float& out) {
    int v = 0;
    for (size_t i = at; i < at + 2; ++i) {
        char c = s[i];
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) return false;
        v = v * 16 + d;
    }
    out = v / 255.0f;
    return true;
}

// "RRGGBBAA" (or "RRGGBB", opaque).
bool parseColor(const std::string& s, Color4F& out) {
    if (s.size() != 8 && s.size() != 6) return false;
    Color4F c;
    if (!hexByte(s, 0, c.r) || !hexByte(s, 2, c.g) || !hexByte(s, 4, c.b)) return false;
    if (s.size() == 8 && !hexByte(s, 6, c.a)) return false;
    out = c;
    return true;
}

class Reader {
public:
    Reader(const std::string& name, Atlas* atlas, float scale) : _name(name), _atlas(atlas), _scale(scale) {}

    RefPtr<SkeletonData> read(const std::string& text) {
        Json root = Json::parse(text, nullptr, false);
        if (root.is_discarded() || !root.is_object()) {
            log("skeleton %s: not a JSON object", _name.c_str());
            return nullptr;
        }
        _data = makeRef<SkeletonData>();
        _data->name = _name;
        _data->atlas = _atlas;
        if (!readHeader(root) || !readBones(root) || !readSlots(root)) return nullptr;
        for (const char* k : {"ik", "transform", "path", "events"})
            if (root.contains(k)) _skipped.insert(k);
        readSkins(root);
        readAnimations(root);
        if (!_skipped.empty()) {
            std::string list;
            for (const std::string& s : _skipped) list += (list.empty() ? "" : ", ") + s;
            log("skeleton %s: skipped unsupported features: %s", _name.c_str(), list.c_str());
        }
        return _data;
    }

private:
    bool readHeader(const Json& root) {
        auto it = root.find("skeleton");
        if (it == root.end() || !it->is_object()) return true;
        _data->version = str(*it, "spine");
        _data->width = num(*it, "width", 0) * _scale;
        _data->height = num(*it, "height", 0) * _scale;
        if (!_data->version.empty() && _data->version.compare(0, 4, "3.8.") != 0 && _data->version != "3.8")
            log("skeleton %s: exported by editor version %s, read as 3.8", _name.c_str(), _data->version.c_str());
        return true;
    }

    bool readBones(const Json& root) {
        auto it = root.find("bones");
        if (it == root.end() || !it->is_array() || it->empty()) {
            log("skeleton %s: no bones", _name.c_str());
            return false;
        }
        for (const Json& b : *it) {
            if (!b.is_object() || str(b, "name").empty()) {
                log("skeleton %s: bone %zu has no name", _name.c_str(), _data->bones.size());
                return false;
            }
            BoneData d;
            d.name = str(b, "name");
            d.index = static_cast<int>(_data->bones.size());
            if (_data->findBone(d.name) >= 0) {
                log("skeleton %s: bone \"%s\" appears twice", _name.c_str(), d.name.c_str());
                return false;
            }
            std::string parent = str(b, "parent");
            if (!parent.empty()) {
                d.parent = _data->findBone(parent);
                if (d.parent < 0) {
                    log("skeleton %s: bone \"%s\" has unknown parent \"%s\"", _name.c_str(), d.name.c_str(), parent.c_str());
                    return false;
                }
            }
            d.length = num(b, "length", 0) * _scale;
            d.x = num(b, "x", 0) * _scale;
            d.y = num(b, "y", 0) * _scale;
            d.rotation = num(b, "rotation", 0);
            d.scaleX = num(b, "scaleX", 1);
            d.scaleY = num(b, "scaleY", 1);
            d.shearX = num(b, "shearX", 0);
            d.shearY = num(b, "shearY", 0);
            std::string mode = str(b, "transform", "normal");
            if (mode == "normal") d.transform = TransformMode::normal;
            else if (mode == "onlyTranslation") d.transform = TransformMode::onlyTranslation;
            else if (mode == "noRotationOrReflection") d.transform = TransformMode::noRotationOrReflection;
            else if (mode == "noScale") d.transform = TransformMode::noScale;
            else if (mode == "noScaleOrReflection") d.transform = TransformMode::noScaleOrReflection;
            else log("skeleton %s: bone \"%s\": unknown transform \"%s\", using normal", _name.c_str(), d.name.c_str(), mode.c_str());
            if (b.contains("skin")) _skipped.insert("skin-specific bones");
            _data->bones.push_back(d);
        }
        return true;
    }

    bool readSlots(const Json& root) {
        auto it = root.find("slots");
        if (it == root.end()) return true;
        if (!it->is_array()) {
            log("skeleton %s: \"slots\" is not a list", _name.c_str());
            return false;
        }
        for (const Json& s : *it) {
            SlotData d;
            d.index = static_cast<int>(_data->slots.size());
            d.name = s.is_object() ? str(s, "name") : std::string();
            if (d.name.empty() || _data->findSlot(d.name) >= 0) {
                log("skeleton %s: slot %d has no name or a name used before", _name.c_str(), d.index);
                return false;
            }
            std::string bone = str(s, "bone");
            d.bone = _data->findBone(bone);
            if (d.bone < 0) {
                log("skeleton %s: slot \"%s\" is on unknown bone \"%s\"", _name.c_str(), d.name.c_str(), bone.c_str());
                return false;
            }
            std::string color = str(s, "color");
            if (!color.empty() && !parseColor(color, d.color))
                log("skeleton %s: slot \"%s\": bad colour \"%s\"", _name.c_str(), d.name.c_str(), color.c_str());
            if (s.contains("dark")) _skipped.insert("two-colour tint");
            d.attachmentName = str(s, "attachment");
            std::string blend = str(s, "blend", "normal");
            if (blend == "additive") d.blend = BlendMode::additive;
            else if (blend == "multiply") d.blend = BlendMode::multiply;
            else if (blend == "screen") d.blend = BlendMode::screen;
            else d.blend = BlendMode::normal;
            _data->slots.push_back(d);
        }
        return true;
    }

    void readSkins(const Json& root) {
        auto it = root.find("skins");
        if (it == root.end()) return;
        if (it->is_array()) {
            for (const Json& s : *it) {
                if (!s.is_object() || str(s, "name").empty()) {
                    log("skeleton %s: a skin has no name", _name.c_str());
                    continue;
                }
                for (const char* k : {"bones", "ik", "transform", "path"})
                    if (s.contains(k)) _skipped.insert(std::string("skin ") + k);
                auto att = s.find("attachments");
                readSkin(str(s, "name"), att == s.end() ? Json::object() : *att);
            }
        } else if (it->is_object()) {
            // Exports before 3.8 map skin names to their attachments.
            for (auto& [name, slots] : it->items()) readSkin(name, slots);
        }
        _data->defaultSkin = _data->findSkin("default");
    }

    void readSkin(const std::string& name, const Json& slots) {
        if (_data->findSkin(name)) {
            log("skeleton %s: skin \"%s\" appears twice", _name.c_str(), name.c_str());
            return;
        }
        auto skin = std::make_unique<Skin>(name);
        if (slots.is_object()) {
            for (auto& [slotName, attachments] : slots.items()) {
                int slot = _data->findSlot(slotName);
                if (slot < 0) {
                    log("skeleton %s: skin \"%s\" names unknown slot \"%s\"", _name.c_str(), name.c_str(), slotName.c_str());
                    continue;
                }
                if (!attachments.is_object()) continue;
                for (auto& [attName, a] : attachments.items()) {
                    if (auto att = readAttachment(a, attName, slotName)) skin->addAttachment(slot, attName, std::move(att));
                }
            }
        }
        _data->skins.push_back(std::move(skin));
    }

    const AtlasRegion* findRegion(const std::string& path, const std::string& attName) {
        const AtlasRegion* r = _atlas ? _atlas->findRegion(path) : nullptr;
        if (!r && _atlas)
            log("skeleton %s: attachment \"%s\": no region \"%s\" in atlas %s", _name.c_str(), attName.c_str(), path.c_str(),
                _atlas->getName().c_str());
        return r;
    }

    std::unique_ptr<Attachment> readAttachment(const Json& a, const std::string& attName, const std::string& slotName) {
        if (!a.is_object()) return nullptr;
        std::string type = str(a, "type", "region");
        std::string label = slotName + "/" + attName;
        std::unique_ptr<Attachment> result;
        const std::string path = str(a, "path", str(a, "name", attName));
        if (type == "region") result = readRegion(a, path, label);
        else if (type == "mesh") result = readMesh(a, path, label);
        else {
            _skipped.insert(type + " attachments");
            return nullptr;
        }
        if (!result) return nullptr;
        result->name = str(a, "name", attName);
        std::string color = str(a, "color");
        if (!color.empty() && !parseColor(color, result->color))
            log("skeleton %s: attachment \"%s\": bad colour \"%s\"", _name.c_str(), label.c_str(), color.c_str());
        return result;
    }

    std::unique_ptr<Attachment> readRegion(const Json& a, const std::string& path, const std::string& label) {
        auto r = std::make_unique<RegionAttachment>();
        r->path = path;
        r->x = num(a, "x", 0) * _scale;
        r->y = num(a, "y", 0) * _scale;
        r->rotation = num(a, "rotation", 0);
        r->scaleX = num(a, "scaleX", 1);
        r->scaleY = num(a, "scaleY", 1);
        r->width = num(a, "width", 32) * _scale;
        r->height = num(a, "height", 32) * _scale;
        r->region = findRegion(r->path, label);
        // The packed part of the picture inside the attachment's rectangle.
        float left = -r->width / 2, bottom = -r->height / 2, right = r->width / 2, top = r->height / 2;
        const AtlasRegion* reg = r->region;
        if (reg && reg->originalWidth > 0 && reg->originalHeight > 0) {
            float sx = r->width / reg->originalWidth, sy = r->height / reg->originalHeight;
            left += reg->offsetX * sx;
            bottom += reg->offsetY * sy;
            right = left + reg->width * sx;
            top = bottom + reg->height * sy;
        }
        const float px[4] = {left, right, left, right}, py[4] = {bottom, bottom, top, top};
        const float ps[4] = {0, 1, 0, 1}, pt[4] = {1, 1, 0, 0};
        float c = std::cos(r->rotation * kDegToRad), s = std::sin(r->rotation * kDegToRad);
        for (int i = 0; i < 4; ++i) {
            float x = px[i] * r->scaleX, y = py[i] * r->scaleY;
            r->corners[2 * i] = c * x - s * y + r->x;
            r->corners[2 * i + 1] = s * x + c * y + r->y;
            if (reg) reg->mapPackedToPage(ps[i], pt[i], r->uvs[2 * i], r->uvs[2 * i + 1]);
        }
        return r;
    }

    bool readNumbers(const Json& a, const char* key, std::vector<float>& out) {
        auto it = a.find(key);
        if (it == a.end() || !it->is_array()) return false;
        out.clear();
        out.reserve(it->size());
        for (const Json& v : *it) {
            if (!v.is_number()) return false;
            out.push_back(static_cast<float>(std::clamp(v.get<double>(), -kMaxNumber, kMaxNumber)));
        }
        return true;
    }

    std::unique_ptr<Attachment> readMesh(const Json& a, const std::string& path, const std::string& label) {
        auto m = std::make_unique<MeshAttachment>();
        m->path = path;
        std::vector<float> tris, verts;
        auto fail = [&](const char* what) {
            log("skeleton %s: mesh \"%s\": %s", _name.c_str(), label.c_str(), what);
            return nullptr;
        };
        if (!readNumbers(a, "uvs", m->regionUVs) || m->regionUVs.size() % 2 != 0 || m->regionUVs.size() < 6)
            return fail("bad uvs");
        if (m->regionUVs.size() / 2 > 65535) return fail("too many vertices");
        m->vertexCount = static_cast<int>(m->regionUVs.size() / 2);
        if (!readNumbers(a, "triangles", tris) || tris.size() % 3 != 0) return fail("bad triangles");
        for (float t : tris) {
            if (!(t >= 0 && t < m->vertexCount) || t != std::floor(t)) return fail("triangle index out of range");
            m->triangles.push_back(static_cast<uint16_t>(t));
        }
        if (!readNumbers(a, "vertices", verts)) return fail("bad vertices");
        if (verts.size() == m->regionUVs.size()) {
            m->vertices = verts;
            for (float& v : m->vertices) v *= _scale;
        } else {
            // Per vertex: bone count, then per bone its index, x, y and weight.
            size_t i = 0;
            const float boneCount = static_cast<float>(_data->bones.size());
            for (int v = 0; v < m->vertexCount; ++v) {
                if (i >= verts.size()) return fail("weighted vertices end early");
                float n = verts[i++];
                if (!(n >= 1 && n <= boneCount) || n != std::floor(n) || i + 4 * static_cast<size_t>(n) > verts.size())
                    return fail("bad weighted vertex");
                m->bones.push_back(static_cast<int>(n));
                for (int k = 0; k < static_cast<int>(n); ++k, i += 4) {
                    float b = verts[i];
                    if (!(b >= 0 && b < boneCount) || b != std::floor(b)) return fail("bone index out of range");
                    m->bones.push_back(static_cast<int>(b));
                    m->weights.push_back(verts[i + 1] * _scale);
                    m->weights.push_back(verts[i + 2] * _scale);
                    m->weights.push_back(verts[i + 3]);
                }
            }
            if (i != verts.size()) return fail("weighted vertices do not match the uvs");
        }
        m->hull = static_cast<int>(std::clamp(num(a, "hull", 0), 0.0f, static_cast<float>(m->vertexCount)));
        m->region = findRegion(m->path, label);
        m->uvs.resize(m->regionUVs.size());
        for (int v = 0; v < m->vertexCount; ++v) {
            if (m->region) m->region->mapToPage(m->regionUVs[2 * v], m->regionUVs[2 * v + 1], m->uvs[2 * v], m->uvs[2 * v + 1]);
        }
        return m;
    }

    void readAnimations(const Json& root) {
        auto it = root.find("animations");
        if (it == root.end() || !it->is_object()) return;
        for (auto& [name, anim] : it->items()) {
            if (!anim.is_object()) continue;
            std::vector<Timeline> timelines;
            for (auto& [section, body] : anim.items()) {
                if (section == "bones" || section == "slots") readTimelines(name, body, section == "bones", timelines);
                else if (section == "drawOrder" || section == "draworder") readDrawOrder(name, body, timelines);
                else _skipped.insert(section + " timelines");
            }
            if (_data->findAnimation(name)) {
                log("skeleton %s: animation \"%s\" appears twice", _name.c_str(), name.c_str());
                continue;
            }
            _data->animations.push_back(std::make_unique<Animation>(name, std::move(timelines)));
        }
    }

    Curve readCurve(const Json& key) {
        Curve c;
        auto it = key.find("curve");
        if (it == key.end()) return c;
        if (it->is_string()) {
            if (*it == "stepped") c.type = Curve::Type::stepped;
        } else if (it->is_number()) {
            c.type = Curve::Type::bezier;
            c.cx1 = num(key, "curve", 0);
            c.cy1 = num(key, "c2", 0);
            c.cx2 = num(key, "c3", 1);
            c.cy2 = num(key, "c4", 1);
        } else if (it->is_array() && it->size() == 4 && std::all_of(it->begin(), it->end(), [](const Json& v) { return v.is_number(); })) {
            // Exports before 3.8 write the four numbers as a list.
            c.type = Curve::Type::bezier;
            float v[4];
            for (int i = 0; i < 4; ++i) v[i] = static_cast<float>(std::clamp((*it)[i].get<double>(), -kMaxNumber, kMaxNumber));
            c.cx1 = v[0], c.cy1 = v[1], c.cx2 = v[2], c.cy2 = v[3];
        } else {
            _skipped.insert("curve forms other than stepped and bezier");
        }
        return c;
    }

    // Key objects in time order (a stable sort keeps keys written at one time in file order).
    std::vector<const Json*> sortedKeys(const Json& keys) {
        std::vector<const Json*> out;
        if (!keys.is_array()) return out;
        for (const Json& k : keys)
            if (k.is_object()) out.push_back(&k);
        std::stable_sort(out.begin(), out.end(),
                         [](const Json* a, const Json* b) { return num(*a, "time", 0) < num(*b, "time", 0); });
        return out;
    }

    // The "bones" or "slots" section of an animation: target name -> timeline kind -> keys.
    void readTimelines(const std::string& anim, const Json& section, bool bones, std::vector<Timeline>& out) {
        if (!section.is_object()) return;
        const char* what = bones ? "bone" : "slot";
        for (auto& [targetName, timelines] : section.items()) {
            int target = bones ? _data->findBone(targetName) : _data->findSlot(targetName);
            if (target < 0) {
                log("skeleton %s: animation \"%s\" keys unknown %s \"%s\"", _name.c_str(), anim.c_str(), what,
                    targetName.c_str());
                continue;
            }
            if (!timelines.is_object()) continue;
            for (auto& [kind, keys] : timelines.items()) {
                Timeline t;
                t.target = target;
                if (!timelineType(bones, kind, t.type)) {
                    _skipped.insert(std::string(what) + " " + kind + " timelines");
                    continue;
                }
                for (const Json* k : sortedKeys(keys)) {
                    t.times.push_back(num(*k, "time", 0));
                    t.curves.push_back(readCurve(*k));
                    readKeyValue(anim, *k, t);
                }
                if (!t.times.empty()) out.push_back(std::move(t));
            }
        }
    }

    static bool timelineType(bool bones, const std::string& kind, TimelineType& type) {
        if (bones && kind == "rotate") type = TimelineType::rotate;
        else if (bones && kind == "translate") type = TimelineType::translate;
        else if (bones && kind == "scale") type = TimelineType::scale;
        else if (bones && kind == "shear") type = TimelineType::shear;
        else if (!bones && kind == "attachment") type = TimelineType::attachment;
        else if (!bones && kind == "color") type = TimelineType::color;
        else return false;
        return true;
    }

    void readKeyValue(const std::string& anim, const Json& key, Timeline& t) {
        switch (t.type) {
            case TimelineType::rotate:
                t.values.push_back(num(key, "angle", 0));
                break;
            case TimelineType::translate:
                t.values.push_back(num(key, "x", 0) * _scale);
                t.values.push_back(num(key, "y", 0) * _scale);
                break;
            case TimelineType::scale:
                t.values.push_back(num(key, "x", 1));
                t.values.push_back(num(key, "y", 1));
                break;
            case TimelineType::shear:
                t.values.push_back(num(key, "x", 0));
                t.values.push_back(num(key, "y", 0));
                break;
            case TimelineType::attachment:
                t.names.push_back(str(key, "name"));
                break;
            case TimelineType::color: {
                Color4F c;
                std::string hex = str(key, "color", "ffffffff");
                if (!parseColor(hex, c))
                    log("skeleton %s: animation \"%s\": bad colour \"%s\"", _name.c_str(), anim.c_str(), hex.c_str());
                t.values.insert(t.values.end(), {c.r, c.g, c.b, c.a});
                break;
            }
            case TimelineType::drawOrder:
                break;
        }
    }

    void readDrawOrder(const std::string& anim, const Json& keys, std::vector<Timeline>& out) {
        Timeline t;
        t.type = TimelineType::drawOrder;
        const int n = static_cast<int>(_data->slots.size());
        for (const Json* k : sortedKeys(keys)) {
            t.times.push_back(num(*k, "time", 0));
            t.curves.emplace_back();
            t.drawOrders.emplace_back();
            auto offsets = k->find("offsets");
            if (offsets == k->end() || !offsets->is_array()) continue;
            // Moved slots go to their set-up position plus their offset; the others keep their
            // set-up order in the positions left free.
            std::vector<int> order(n, -1);
            std::vector<bool> moved(n, false);
            bool ok = true;
            for (const Json& o : *offsets) {
                int slot = o.is_object() ? _data->findSlot(str(o, "slot")) : -1;
                float off = o.is_object() ? num(o, "offset", 0) : 0;
                float target = static_cast<float>(slot) + off;
                if (slot < 0 || moved[slot] || !(target >= 0 && target < n) || off != std::floor(off) ||
                    order[static_cast<int>(target)] >= 0) {
                    ok = false;
                    break;
                }
                moved[slot] = true;
                order[static_cast<int>(target)] = slot;
            }
            if (!ok) {
                log("skeleton %s: animation \"%s\": bad draw-order key at %g", _name.c_str(), anim.c_str(), t.times.back());
                continue;
            }
            int next = 0;
            for (int pos = 0; pos < n; ++pos) {
                if (order[pos] >= 0) continue;
                while (moved[next]) ++next;
                order[pos] = next++;
            }
            t.drawOrders.back() = std::move(order);
        }
        if (!t.times.empty()) out.push_back(std::move(t));
    }

    std::string _name;
    Atlas* _atlas;
    float _scale;
    RefPtr<SkeletonData> _data;
    std::set<std::string> _skipped;
};

}  // namespace

RefPtr<SkeletonData> SkeletonJson::readFile(const std::string& jsonFile, Atlas* atlas, float scale) {
    std::string text;
    if (!FileUtils::getInstance().readText(jsonFile, text)) {
        log("skeleton %s: cannot read the file", jsonFile.c_str());
        return nullptr;
    }
    return readText(text, jsonFile, atlas, scale);
}

RefPtr<SkeletonData> SkeletonJson::readText(const std::string& text, const std::string& nameForLog, Atlas* atlas,
                                            float scale) {
    try {
        return Reader(nameForLog, atlas, scale).read(text);
    } catch (const std::exception& e) {
        log("skeleton %s: malformed: %s", nameForLog.c_str(), e.what());
        return nullptr;
    }
}

}  // namespace engine
