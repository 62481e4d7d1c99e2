/*
 * Turns the text of a skeleton export into a SkeletonData: bones, slots, constraints, events,
 * skins and animations. readFile loads the text and hands it to readText, which runs one Reader
 * over the parsed JSON and turns an exception into a logged null result. The Reader's steps go in
 * a fixed order, because later ones look up by name what earlier ones stored and keep indices or
 * pointers to it. Faults in bones or slots reject the skeleton; elsewhere a bad item is mostly
 * logged and left out, so the rest still loads. Lengths are multiplied by the load scale while
 * reading; angles, scale factors and mixes are kept as written.
 */
#include "engine/skeleton/SkeletonJson.h"

#include <algorithm>
#include <cmath>
#include <exception>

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

// Gives `def` when the key is missing or holds something other than a number, so a wrong type
// counts as absent here. The clamp happens in double, before narrowing, and its bound also lets
// callers cast the result to int: 1e9 is below 2147483647.
float num(const Json& o, const char* key, float def) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number()) return def;
    return static_cast<float>(std::clamp(it->get<double>(), -kMaxNumber, kMaxNumber));
}

// Like num, treats a value of the wrong type as missing. Callers that test for "" therefore cannot
// tell an absent key from an empty or mistyped one.
std::string str(const Json& o, const char* key, const std::string& def = std::string()) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : def;
}

// Reads two hex digits starting at `at` as a channel from 0 to 1; "80" gives 8 * 16 + 0 = 128, and
// 128 / 255 is about 0.502. The caller must have checked that both characters exist. `out` is
// written only when both are digits.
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
    // The length check comes first because hexByte indexes the string without testing its size.
    if (s.size() != 8 && s.size() != 6) return false;
    // The channels go into a local colour and are copied out at the end, so a bad string leaves
    // the caller's colour as it was. Callers rely on this to keep their default after logging the
    // fault. With six digits, alpha keeps the default of Color4F.
    Color4F c;
    if (!hexByte(s, 0, c.r) || !hexByte(s, 2, c.g) || !hexByte(s, 4, c.b)) return false;
    if (s.size() == 8 && !hexByte(s, 6, c.a)) return false;
    out = c;
    return true;
}

// Holds the state of one load: the data being built, the links waiting for their parent mesh, and
// the notes gathered for the closing log lines. None of it is reset by read, so a Reader is made
// for a single text. The bool steps can abort the load, the void ones log and carry on.
class Reader {
public:
    Reader(const std::string& name, Atlas* atlas, float scale) : _name(name), _atlas(atlas), _scale(scale) {}

    RefPtr<SkeletonData> read(const std::string& text) {
        // With exceptions switched off, a syntax error yields a discarded value, which is tested
        // below. Later calls to value() can still throw when a key holds the wrong type; readText
        // catches that.
        Json root = Json::parse(text, nullptr, false);
        if (root.is_discarded() || !root.is_object()) {
            logFault("skeleton %s: not a JSON object", _name.c_str());
            return nullptr;
        }
        _data = makeRef<SkeletonData>();
        _data->name = _name;
        _data->atlas = _atlas;
        // These come first and may stop the load: slots refer to bones by index, and what follows
        // refers to both. On failure the half-filled data is not handed out.
        if (!readHeader(root) || !readBones(root) || !readSlots(root)) return nullptr;
        // Constraints and events must be stored before readAnimations, whose timelines find them
        // by name and keep their index or, for events, a pointer. Skins need the slots, and the
        // constraints above need bones or slots.
        readIk(root);
        readTransformConstraints(root);
        readPathConstraints(root);
        readEvents(root);
        readSkins(root);
        // Has to wait for the last skin, since a linked mesh may name a parent in a skin that
        // comes later in the file. It also has to precede readAnimations: deform keys are sized
        // from the mesh's vertices, which a linked mesh lacks until now.
        resolveLinkedMeshes();
        checkSetupAttachments();
        readAnimations(root);
        // A damaged atlas leaves many attachments without their region: one line says them all.
        if (!_missingRegions.empty()) {
            std::string list;
            for (const std::string& s : _missingRegions) list += (list.empty() ? "" : "; ") + s;
            // `_atlas` can be used here without a null test because findRegion records a missing
            // region only when there is an atlas.
            logFault("skeleton %s: in atlas %s, %s", _name.c_str(), _atlas->getName().c_str(), list.c_str());
        }
        if (!_unsupported.empty()) {
            std::string list;
            for (const std::string& s : _unsupported) list += (list.empty() ? "" : "; ") + s;
            logFault("skeleton %s: not supported: %s", _name.c_str(), list.c_str());
        }
        return _data;
    }

private:
    bool readHeader(const Json& root) {
        auto it = root.find("skeleton");
        // The header is optional; without it the version stays empty and the size zero, and the
        // load goes on.
        if (it == root.end() || !it->is_object()) return true;
        _data->version = str(*it, "spine");
        _data->width = num(*it, "width", 0) * _scale;
        _data->height = num(*it, "height", 0) * _scale;
        // Compares the first four characters, dot included, so "3.8.99" passes while "3.80" is
        // reported. The mismatch is only logged and reading continues.
        if (!_data->version.empty() && _data->version.compare(0, 4, "3.8.") != 0 && _data->version != "3.8")
            logFault("skeleton %s: exported by editor version %s, read as 3.8", _name.c_str(), _data->version.c_str());
        return true;
    }

    // Stores the bones in file order, with the position in the list as the index. A fault here
    // returns false and ends the load, since dropping one bone would shift the indices that
    // weighted vertices in the file use.
    bool readBones(const Json& root) {
        auto it = root.find("bones");
        if (it == root.end() || !it->is_array() || it->empty()) {
            logFault("skeleton %s: no bones", _name.c_str());
            return false;
        }
        for (const Json& b : *it) {
            if (!b.is_object() || str(b, "name").empty()) {
                logFault("skeleton %s: bone %zu has no name", _name.c_str(), _data->bones.size());
                return false;
            }
            BoneData d;
            d.name = str(b, "name");
            // Equals the position push_back will give it below; the index, `parent` and the bone
            // numbers in weighted vertices depend on the two agreeing.
            d.index = static_cast<int>(_data->bones.size());
            if (_data->findBone(d.name) >= 0) {
                logFault("skeleton %s: bone \"%s\" appears twice", _name.c_str(), d.name.c_str());
                return false;
            }
            std::string parent = str(b, "parent");
            if (!parent.empty()) {
                // Looks only among bones already stored, and this bone is not one of them yet.
                // That is what enforces that a parent has a lower index, and it also rules out
                // cycles and a bone being its own parent. A bone without a parent keeps -1, and
                // several such roots are accepted.
                d.parent = _data->findBone(parent);
                if (d.parent < 0) {
                    logFault("skeleton %s: bone \"%s\" has unknown parent \"%s\"", _name.c_str(), d.name.c_str(), parent.c_str());
                    return false;
                }
            }
            // Length and position are distances and take the load scale; rotation, scale and shear
            // do not.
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
            else logFault("skeleton %s: bone \"%s\": unknown transform \"%s\", using normal", _name.c_str(), d.name.c_str(), mode.c_str());
            if (b.value("skin", false))
                unsupported("bone \"" + d.name + "\" belongs to a skin: it moves whatever skin is shown");
            _data->bones.push_back(d);
        }
        return true;
    }

    // A skeleton without a "slots" key is accepted, but a malformed slot rejects the load, because
    // slot indices are used by skins, path constraints and animations. The order stored here is
    // the set-up draw order that readDrawOrder works from.
    bool readSlots(const Json& root) {
        auto it = root.find("slots");
        if (it == root.end()) return true;
        if (!it->is_array()) {
            logFault("skeleton %s: \"slots\" is not a list", _name.c_str());
            return false;
        }
        for (const Json& s : *it) {
            SlotData d;
            d.index = static_cast<int>(_data->slots.size());
            // A non-object entry gets an empty name and so fails the check below before any key of
            // it is read.
            d.name = s.is_object() ? str(s, "name") : std::string();
            if (d.name.empty() || _data->findSlot(d.name) >= 0) {
                logFault("skeleton %s: slot %d has no name or a name used before", _name.c_str(), d.index);
                return false;
            }
            std::string bone = str(s, "bone");
            d.bone = _data->findBone(bone);
            // Unlike a bad colour, an unknown bone has no usable fallback, so it ends the load.
            if (d.bone < 0) {
                logFault("skeleton %s: slot \"%s\" is on unknown bone \"%s\"", _name.c_str(), d.name.c_str(), bone.c_str());
                return false;
            }
            std::string color = str(s, "color");
            if (!color.empty() && !parseColor(color, d.color))
                logFault("skeleton %s: slot \"%s\": bad colour \"%s\"", _name.c_str(), d.name.c_str(), color.c_str());
            std::string dark = str(s, "dark");
            if (!dark.empty()) {
                // parseColor leaves `d.dark` alone on failure, so a bad value logs and leaves the
                // slot untinted with dark still black. Alpha is reset because an eight-digit dark
                // colour would otherwise bring its own.
                d.hasDark = parseColor(dark, d.dark);
                d.dark.a = 1;
                if (!d.hasDark)
                    logFault("skeleton %s: slot \"%s\": bad dark colour \"%s\"", _name.c_str(), d.name.c_str(), dark.c_str());
            }
            d.attachmentName = str(s, "attachment");
            std::string blend = str(s, "blend", "normal");
            // An unknown blend name falls through to normal without a log line.
            if (blend == "additive") d.blend = BlendMode::additive;
            else if (blend == "multiply") d.blend = BlendMode::multiply;
            else if (blend == "screen") d.blend = BlendMode::screen;
            else d.blend = BlendMode::normal;
            _data->slots.push_back(d);
        }
        return true;
    }

    // The bones a constraint names, all known; false (logged) otherwise.
    bool constraintBones(const Json& c, const char* kind, const std::string& name, std::vector<int>& out) {
        auto it = c.find("bones");
        if (it == c.end() || !it->is_array() || it->empty()) {
            logFault("skeleton %s: %s constraint \"%s\" names no bones", _name.c_str(), kind, name.c_str());
            return false;
        }
        // Keeps the file's order, which matters to the IK check of parent before child. One
        // unknown bone fails the whole constraint rather than being skipped. `out` may then be
        // partly filled, so callers must drop it on false.
        for (const Json& b : *it) {
            int i = b.is_string() ? _data->findBone(b.get<std::string>()) : -1;
            if (i < 0) {
                logFault("skeleton %s: %s constraint \"%s\" names an unknown bone", _name.c_str(), kind, name.c_str());
                return false;
            }
            out.push_back(i);
        }
        if (c.value("skin", false))
            unsupported(std::string(kind) + " constraint \"" + name + "\" belongs to a skin: it acts whatever skin is shown");
        return true;
    }

    // Walks one constraint list and calls `read` for entries that are objects with a name; the
    // others are logged and skipped. `read` decides whether to store the constraint, so positions
    // in the stored list can differ from positions in the file. Keys elsewhere must therefore go
    // through the find methods.
    template <typename F>
    void eachConstraint(const Json& root, const char* key, F read) {
        auto it = root.find(key);
        if (it == root.end()) return;
        if (!it->is_array()) {
            logFault("skeleton %s: \"%s\" is not a list", _name.c_str(), key);
            return;
        }
        for (const Json& c : *it) {
            std::string name = c.is_object() ? str(c, "name") : std::string();
            if (name.empty()) {
                logFault("skeleton %s: a constraint in \"%s\" has no name", _name.c_str(), key);
                continue;
            }
            read(c, name);
        }
    }

    void readIk(const Json& root) {
        eachConstraint(root, "ik", [&](const Json& c, const std::string& name) {
            IkConstraintData d;
            d.name = name;
            d.order = static_cast<int>(num(c, "order", 0));
            if (!constraintBones(c, "IK", name, d.bones)) return;
            d.target = _data->findBone(str(c, "target"));
            // With two bones the second must be a direct child of the first. The test order
            // matters: the size is known to be 2 before `d.bones[1]` is read. For bones hip, thigh
            // with thigh's parent being hip, the pair passes; listed as thigh, hip it is refused.
            if (d.target < 0 || d.bones.size() > 2 || (d.bones.size() == 2 && _data->bones[d.bones[1]].parent != d.bones[0])) {
                logFault("skeleton %s: IK constraint \"%s\": needs a known target and one bone or a parent and its child",
                    _name.c_str(), name.c_str());
                return;
            }
            d.mix = num(c, "mix", 1);
            // Softness is a distance, so it is scaled; the mix is a share and is not.
            d.softness = num(c, "softness", 0) * _scale;
            // Stored as a sign, 1 or -1, and positive when the key is missing. value() throws if
            // the key holds something other than a boolean, which ends the load in readText.
            d.bendDirection = c.value("bendPositive", true) ? 1 : -1;
            d.compress = c.value("compress", false);
            d.stretch = c.value("stretch", false);
            d.uniform = c.value("uniform", false);
            _data->ikConstraints.push_back(d);
        });
    }

    void readTransformConstraints(const Json& root) {
        eachConstraint(root, "transform", [&](const Json& c, const std::string& name) {
            TransformConstraintData d;
            d.name = name;
            d.order = static_cast<int>(num(c, "order", 0));
            if (!constraintBones(c, "transform", name, d.bones)) return;
            d.target = _data->findBone(str(c, "target"));
            if (d.target < 0) {
                logFault("skeleton %s: transform constraint \"%s\" has no known target", _name.c_str(), name.c_str());
                return;
            }
            d.local = c.value("local", false);
            d.relative = c.value("relative", false);
            d.offsetRotation = num(c, "rotation", 0);
            // Of the offsets only x and y are distances. Scale offsets default to 0, not 1, unlike
            // a bone's own scale.
            d.offsetX = num(c, "x", 0) * _scale;
            d.offsetY = num(c, "y", 0) * _scale;
            d.offsetScaleX = num(c, "scaleX", 0);
            d.offsetScaleY = num(c, "scaleY", 0);
            d.offsetShearY = num(c, "shearY", 0);
            d.rotateMix = num(c, "rotateMix", 1);
            d.translateMix = num(c, "translateMix", 1);
            d.scaleMix = num(c, "scaleMix", 1);
            d.shearMix = num(c, "shearMix", 1);
            _data->transformConstraints.push_back(d);
        });
    }

    void readPathConstraints(const Json& root) {
        eachConstraint(root, "path", [&](const Json& c, const std::string& name) {
            PathConstraintData d;
            d.name = name;
            d.order = static_cast<int>(num(c, "order", 0));
            if (!constraintBones(c, "path", name, d.bones)) return;
            // The target is a slot here, not a bone as in the other two constraint kinds, so the
            // index must not be mixed up with theirs.
            d.target = _data->findSlot(str(c, "target"));
            if (d.target < 0) {
                logFault("skeleton %s: path constraint \"%s\" has no known target slot", _name.c_str(), name.c_str());
                return;
            }
            std::string position = str(c, "positionMode", "percent"), spacing = str(c, "spacingMode", "length"),
                        rotate = str(c, "rotateMode", "tangent");
            // Unknown mode names quietly become the defaults: percent, length and tangent.
            d.positionMode = position == "fixed" ? PositionMode::fixed : PositionMode::percent;
            d.spacingMode = spacing == "fixed" ? SpacingMode::fixed : spacing == "percent" ? SpacingMode::percent : SpacingMode::length;
            d.rotateMode = rotate == "chain" ? RotateMode::chain : rotate == "chainScale" ? RotateMode::chainScale : RotateMode::tangent;
            d.offsetRotation = num(c, "rotation", 0);
            d.position = num(c, "position", 0);
            // Depends on the mode chosen above. At a load scale of 0.5 a fixed position of 200
            // becomes 100, while a percent position of 0.5 is a share of the path and stays 0.5.
            // The pathPosition keys in readKeyValue follow the same rule, so set-up and animated
            // values share a unit.
            if (d.positionMode == PositionMode::fixed) d.position *= _scale;
            d.spacing = num(c, "spacing", 0);
            // Length and fixed spacing are both scaled; percent alone is left as it is.
            // pathSpacing keys repeat this choice.
            if (d.spacingMode != SpacingMode::percent) d.spacing *= _scale;
            d.rotateMix = num(c, "rotateMix", 1);
            d.translateMix = num(c, "translateMix", 1);
            _data->pathConstraints.push_back(d);
        });
    }

    // Stores the defaults of each event, which readEventKeys falls back on for fields a key does
    // not give. The list must not grow once animations are read, because event keys point into it.
    void readEvents(const Json& root) {
        auto it = root.find("events");
        if (it == root.end() || !it->is_object()) return;
        for (auto& [name, e] : it->items()) {
            if (!e.is_object()) continue;
            EventData d;
            d.name = name;
            d.intValue = static_cast<int>(num(e, "int", 0));
            d.floatValue = num(e, "float", 0);
            d.stringValue = str(e, "string");
            d.audioPath = str(e, "audio");
            d.volume = num(e, "volume", 1);
            d.balance = num(e, "balance", 0);
            _data->events.push_back(d);
        }
    }

    void readSkins(const Json& root) {
        auto it = root.find("skins");
        if (it == root.end()) return;
        if (it->is_array()) {
            for (const Json& s : *it) {
                if (!s.is_object() || str(s, "name").empty()) {
                    logFault("skeleton %s: a skin has no name", _name.c_str());
                    continue;
                }
                // Items bound to a skin are still loaded and act regardless of the skin, so the
                // difference is reported instead of being refused.
                for (const char* k : {"bones", "ik", "transform", "path"})
                    if (s.contains(k))
                        unsupported("skin \"" + str(s, "name") + "\" lists " + k + ": they act whatever skin is shown");
                auto att = s.find("attachments");
                // A skin without attachments is read as an empty object, so it still exists by
                // name and deform sections or linked meshes can look it up.
                readSkin(str(s, "name"), att == s.end() ? Json::object() : *att);
            }
        } else if (it->is_object()) {
            // Exports before 3.8 map skin names to their attachments.
            for (auto& [name, slots] : it->items()) readSkin(name, slots);
        }
        // Looked up after the loop so that the default skin may stand anywhere in the file.
        _data->defaultSkin = _data->findSkin("default");
    }

    // Builds a skin from slot name, then attachment name, then attachment. Unknown slots and
    // unreadable attachments are passed over and the skin is stored with what is left. A repeated
    // skin name is refused before anything is read, so no link is queued for a mesh that would be
    // thrown away.
    void readSkin(const std::string& name, const Json& slots) {
        if (_data->findSkin(name)) {
            logFault("skeleton %s: skin \"%s\" appears twice", _name.c_str(), name.c_str());
            return;
        }
        auto skin = std::make_unique<Skin>(name);
        if (slots.is_object()) {
            for (auto& [slotName, attachments] : slots.items()) {
                int slot = _data->findSlot(slotName);
                if (slot < 0) {
                    logFault("skeleton %s: skin \"%s\" names unknown slot \"%s\"", _name.c_str(), name.c_str(), slotName.c_str());
                    continue;
                }
                if (!attachments.is_object()) continue;
                for (auto& [attName, a] : attachments.items()) {
                    if (auto att = readAttachment(a, attName, slotName, slot, name))
                        skin->addAttachment(slot, attName, std::move(att));
                }
            }
        }
        _data->skins.push_back(std::move(skin));
    }

    const AtlasRegion* findRegion(const std::string& path, const std::string& attName) {
        // Works without an atlas too: the result is then null and nothing is recorded, so a
        // skeleton loaded just for its bones logs no missing pictures.
        const AtlasRegion* r = _atlas ? _atlas->findRegion(path) : nullptr;
        if (!r && _atlas) _missingRegions.push_back("no region \"" + path + "\" for attachment \"" + attName + "\"");
        return r;
    }

    std::unique_ptr<Attachment> readAttachment(const Json& a, const std::string& attName, const std::string& slotName,
                                               int slot, const std::string& skinName) {
        if (!a.is_object()) return nullptr;
        std::string type = str(a, "type", "region");
        std::string label = slotName + "/" + attName;
        std::unique_ptr<Attachment> result;
        // The region name falls back from "path" to "name" to the key in the skin. A key "head"
        // with name "face/head" and no path looks for region "face/head"; with neither it looks
        // for "head". The skin still files the attachment under "head".
        const std::string path = str(a, "path", str(a, "name", attName));
        // The read methods log their own faults and return null, which makes readSkin leave the
        // attachment out. Name and colour are filled in afterwards for whichever type was made.
        if (type == "region") result = readRegion(a, path, label);
        else if (type == "mesh") result = readMesh(a, path, label);
        else if (type == "linkedmesh") result = readLinkedMesh(a, path, label, slot, skinName);
        else if (type == "path") result = readPath(a, label);
        else if (type == "clipping") result = readClipping(a, label);
        else if (type == "boundingbox") result = readPolygon<BoundingBoxAttachment>(a, label);
        else if (type == "point") result = readPoint(a);
        else {
            unsupported("attachment \"" + label + "\" is of unknown type \"" + type + "\": the slot shows nothing for it");
            return nullptr;
        }
        if (!result) return nullptr;
        result->name = str(a, "name", attName);
        std::string color = str(a, "color");
        if (!color.empty() && !parseColor(color, result->color))
            logFault("skeleton %s: attachment \"%s\": bad colour \"%s\"", _name.c_str(), label.c_str(), color.c_str());
        return result;
    }

    // Unweighted (x, y per vertex) or weighted (per vertex: bone count, then per bone its
    // index, x, y and weight) vertices; false with a log line when they do not fit.
    bool readVertices(const Json& a, int vertexCount, VertexAttachment& v, const std::string& label) {
        std::vector<float> verts;
        auto fail = [&](const char* what) {
            logFault("skeleton %s: attachment \"%s\": %s", _name.c_str(), label.c_str(), what);
            return false;
        };
        if (!readNumbers(a, "vertices", verts)) return fail("bad vertices");
        v.vertexCount = vertexCount;
        // The file does not say which form it uses; the count of numbers does. Four vertices with
        // 8 numbers are unweighted. A weighted vertex takes at least 5 numbers, a count and one
        // influence of four, so four of them need 20 or more and the two forms cannot be confused
        // when there is at least one vertex.
        if (verts.size() == 2 * static_cast<size_t>(vertexCount)) {
            v.vertices = verts;
            for (float& x : v.vertices) x *= _scale;
            return true;
        }
        size_t i = 0;
        const float boneCount = static_cast<float>(_data->bones.size());
        for (int k = 0; k < vertexCount; ++k) {
            if (i >= verts.size()) return fail("weighted vertices end early");
            float n = verts[i++];
            // Checks range, wholeness and remaining length before `n` is used. The range test
            // comes first so that the casts work on a small positive number, and the length test
            // covers all four numbers of each influence, so the loop below needs no further bounds
            // check.
            if (!(n >= 1 && n <= boneCount) || n != std::floor(n) || i + 4 * static_cast<size_t>(n) > verts.size())
                return fail("bad weighted vertex");
            // With scale 1, the numbers 2, 0, 10, 0, 0.25, 3, 5, 5, 0.75 give bones {2, 0, 3} and
            // weights {10, 0, 0.25, 5, 5, 0.75}: two influences, on bones 0 and 3. x and y are
            // scaled, the weight is not.
            v.bones.push_back(static_cast<int>(n));
            for (int b = 0; b < static_cast<int>(n); ++b, i += 4) {
                float bone = verts[i];
                if (!(bone >= 0 && bone < boneCount) || bone != std::floor(bone)) return fail("bone index out of range");
                v.bones.push_back(static_cast<int>(bone));
                v.weights.push_back(verts[i + 1] * _scale);
                v.weights.push_back(verts[i + 2] * _scale);
                v.weights.push_back(verts[i + 3]);
            }
        }
        // Leftover numbers mean the vertex count and the list disagree, so the attachment is
        // refused instead of being cut short.
        if (i != verts.size()) return fail("weighted vertices do not match the vertex count");
        return true;
    }

    int vertexCount(const Json& a, const std::string& label, int minimum) {
        float n = num(a, "vertexCount", 0);
        // Written as a negated range so that a value fails unless it is proved good; a missing key
        // reads as 0 and fails too, as the minimum passed in is 1. Returns -1 after logging, which
        // readPolygon takes as failure.
        if (!(n >= minimum && n <= 65535) || n != std::floor(n)) {
            logFault("skeleton %s: attachment \"%s\": bad vertex count", _name.c_str(), label.c_str());
            return -1;
        }
        return static_cast<int>(n);
    }

    // Shared by the attachments that are plain point lists: bounding boxes, clipping polygons and
    // paths. Meshes do not use it, since they take their vertex count from the texture
    // coordinates. The caller adds what its type needs beyond the points.
    template <typename T>
    std::unique_ptr<T> readPolygon(const Json& a, const std::string& label) {
        auto p = std::make_unique<T>();
        int n = vertexCount(a, label, 1);
        if (n < 0 || !readVertices(a, n, *p, label)) return nullptr;
        return p;
    }

    std::unique_ptr<Attachment> readClipping(const Json& a, const std::string& label) {
        auto c = readPolygon<ClippingAttachment>(a, label);
        if (!c) return nullptr;
        std::string end = str(a, "end");
        // An absent end and an unknown one both lead to clipping up to the last slot; the log line
        // is for the unknown one alone.
        c->endSlot = end.empty() ? -1 : _data->findSlot(end);
        if (!end.empty() && c->endSlot < 0)
            logFault("skeleton %s: clipping \"%s\" ends at unknown slot \"%s\": it clips to the last slot", _name.c_str(),
                label.c_str(), end.c_str());
        return c;
    }

    std::unique_ptr<Attachment> readPath(const Json& a, const std::string& label) {
        auto p = readPolygon<PathAttachment>(a, label);
        if (!p) return nullptr;
        // Each curve point takes three vertices: incoming handle, point, outgoing handle. So 12
        // vertices are 4 curve points, and 10 are refused.
        if (p->vertexCount % 3 != 0 || p->vertexCount < 3) {
            logFault("skeleton %s: path \"%s\": the vertex count is not a whole number of curve points", _name.c_str(),
                label.c_str());
            return nullptr;
        }
        p->closed = a.value("closed", false);
        p->constantSpeed = a.value("constantSpeed", true);
        // Lengths are optional: the result is ignored and the list stays empty if the key is
        // missing. They are distances along the path and take the same scale as the vertices.
        readNumbers(a, "lengths", p->lengths);
        for (float& l : p->lengths) l *= _scale;
        return p;
    }

    std::unique_ptr<Attachment> readPoint(const Json& a) {
        auto p = std::make_unique<PointAttachment>();
        p->x = num(a, "x", 0) * _scale;
        p->y = num(a, "y", 0) * _scale;
        p->rotation = num(a, "rotation", 0);
        return p;
    }

    // A mesh that takes its parent's vertices, triangles and texture layout and shows its own
    // picture; filled in once every skin is read.
    std::unique_ptr<Attachment> readLinkedMesh(const Json& a, const std::string& path, const std::string& label, int slot,
                                               const std::string& skinName) {
        // Until resolveLinkedMeshes runs this mesh has no vertices, triangles or region. Code
        // between the two must not count on its shape.
        auto m = std::make_unique<MeshAttachment>();
        m->path = path;
        std::string parent = str(a, "parent");
        if (parent.empty()) {
            logFault("skeleton %s: linked mesh \"%s\" names no parent", _name.c_str(), label.c_str());
            return nullptr;
        }
        // Keeps a raw pointer while ownership goes to the skin. It stays valid because moving a
        // unique_ptr does not move the mesh it owns. The values follow the member order of Linked.
        _linked.push_back({m.get(), label, slot, parent, str(a, "skin", "default"), a.value("deform", true), skinName});
        return m;
    }

    void resolveLinkedMeshes() {
        // A parent may itself be linked: go round until no link resolves any more.
        bool progress = true;
        while (progress && !_linked.empty()) {
            progress = false;
            for (size_t i = 0; i < _linked.size();) {
                const Linked& l = _linked[i];
                const Skin* skin = _data->findSkin(l.parentSkin);
                const Attachment* p = skin ? skin->getAttachment(l.slot, l.parent) : nullptr;
                // The type is tested before the downcast, so a parent name that leads to a region
                // or path counts as no parent.
                const auto* parent = p && p->type == AttachmentType::mesh ? static_cast<const MeshAttachment*>(p) : nullptr;
                bool pendingParent = false;
                // A parent still in the list has no shape to copy yet, so this link waits for a
                // later round. For C linked to B linked to A, where C is listed first, round one
                // skips C and resolves B, and round two resolves C. A mesh that names itself, or a
                // ring of links, stays pending, and a round without progress ends the loop.
                for (const Linked& o : _linked) pendingParent = pendingParent || o.mesh == parent;
                if (!parent || pendingParent) {
                    ++i;
                    continue;
                }
                MeshAttachment& m = *l.mesh;
                m.vertexCount = parent->vertexCount;
                m.vertices = parent->vertices;
                m.bones = parent->bones;
                m.weights = parent->weights;
                m.regionUVs = parent->regionUVs;
                m.triangles = parent->triangles;
                m.hull = parent->hull;
                // Takes the parent's source, not the parent itself, so chains collapse to the top.
                // If B inherits from A and C from B, both end up with A, because an ordinary mesh
                // is its own source. Without inheritance the mesh is its own source and answers to
                // its own deform keys.
                m.deformSource = l.inheritDeform ? parent->deformSource : &m;
                // The shape is copied but the picture is its own, so the page coordinates have to
                // be worked out again from the shared layout with this mesh's region.
                m.region = findRegion(m.path, l.label);
                // Sized even without a region, so `uvs` matches `regionUVs` in length and holds
                // zeros.
                m.uvs.assign(m.regionUVs.size(), 0.0f);
                if (m.region)
                    for (int v = 0; v < m.vertexCount; ++v)
                        m.region->mapToPage(m.regionUVs[2 * v], m.regionUVs[2 * v + 1], m.uvs[2 * v], m.uvs[2 * v + 1]);
                // Erasing moves the next link into place `i`, which is why `i` is not advanced. It
                // also ends the use of `l`, which refers to the erased element; nothing after this
                // may read it.
                _linked.erase(_linked.begin() + static_cast<long>(i));
                progress = true;
            }
        }
        // What remains has no parent mesh or sits in a ring of links. Those meshes stay in their
        // skin with zero vertices.
        for (const Linked& l : _linked)
            unsupported("linked mesh \"" + l.label + "\" of skin \"" + l.skin + "\" has no mesh \"" + l.parent +
                        "\" in skin \"" + l.parentSkin + "\" to take its shape from: it shows nothing");
        _linked.clear();
    }

    // Only reports; the slot keeps its attachment name. Looks through every skin because the name
    // may be held by a skin other than the default one. Linked meshes and empty skins are in place
    // by now, so a miss here is final.
    void checkSetupAttachments() {
        for (const SlotData& slot : _data->slots) {
            if (slot.attachmentName.empty()) continue;
            bool found = false;
            for (const auto& skin : _data->skins) found = found || skin->getAttachment(slot.index, slot.attachmentName);
            if (!found)
                unsupported("slot \"" + slot.name + "\" starts with attachment \"" + slot.attachmentName +
                            "\", which no skin holds: the slot starts empty");
        }
    }

    // Works out the four corners in bone space once at load, together with their page coordinates,
    // so posing has just the bone's transform left to apply. Without a region the corners span the
    // full rectangle and `uvs` stays zero.
    std::unique_ptr<Attachment> readRegion(const Json& a, const std::string& path, const std::string& label) {
        auto r = std::make_unique<RegionAttachment>();
        r->path = path;
        r->x = num(a, "x", 0) * _scale;
        r->y = num(a, "y", 0) * _scale;
        r->rotation = num(a, "rotation", 0);
        r->scaleX = num(a, "scaleX", 1);
        r->scaleY = num(a, "scaleY", 1);
        // A missing size counts as 32 file units, and is then scaled like a given one.
        r->width = num(a, "width", 32) * _scale;
        r->height = num(a, "height", 32) * _scale;
        r->region = findRegion(r->path, label);
        // The packed part of the picture inside the attachment's rectangle.
        float left = -r->width / 2, bottom = -r->height / 2, right = r->width / 2, top = r->height / 2;
        const AtlasRegion* reg = r->region;
        // Both original sizes must be positive because they are divisors below.
        if (reg && reg->originalWidth > 0 && reg->originalHeight > 0) {
            // Units of the attachment per pixel of the original picture. With width 100, original
            // width 50, offsetX 5 and packed width 40: sx is 2, left goes from -50 to -40, and
            // right is -40 + 80 = 40. The 5 pixels trimmed on each side thus stay empty and the
            // picture keeps its place.
            float sx = r->width / reg->originalWidth, sy = r->height / reg->originalHeight;
            left += reg->offsetX * sx;
            bottom += reg->offsetY * sy;
            right = left + reg->width * sx;
            top = bottom + reg->height * sy;
        }
        // The corner order is bottom-left, bottom-right, top-left, top-right, and the arrays must
        // keep to it together. `pt` is 1 at the bottom and 0 at the top because texture
        // coordinates run downwards while bone space runs upwards.
        const float px[4] = {left, right, left, right}, py[4] = {bottom, bottom, top, top};
        const float ps[4] = {0, 1, 0, 1}, pt[4] = {1, 1, 0, 0};
        float c = std::cos(r->rotation * kDegToRad), s = std::sin(r->rotation * kDegToRad);
        for (int i = 0; i < 4; ++i) {
            // Scale, then rotate, then translate. Scaling after the turn would skew a rotated
            // picture whose two scales differ.
            float x = px[i] * r->scaleX, y = py[i] * r->scaleY;
            r->corners[2 * i] = c * x - s * y + r->x;
            r->corners[2 * i + 1] = s * x + c * y + r->y;
            if (reg) reg->mapPackedToPage(ps[i], pt[i], r->uvs[2 * i], r->uvs[2 * i + 1]);
        }
        return r;
    }

    // False means the key is missing, is not a list, or holds something that is not a number. In
    // the last case `out` keeps the numbers before it; in the first two it is left untouched.
    // Callers for which the list is optional ignore the result.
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

    // Takes the vertex count from the texture coordinates, then holds triangles and vertices to
    // it. Everything is checked before the mesh is returned, so later code can index by triangle
    // without testing.
    std::unique_ptr<Attachment> readMesh(const Json& a, const std::string& path, const std::string& label) {
        auto m = std::make_unique<MeshAttachment>();
        m->path = path;
        std::vector<float> tris;
        auto fail = [&](const char* what) {
            logFault("skeleton %s: mesh \"%s\": %s", _name.c_str(), label.c_str(), what);
            return nullptr;
        };
        // Six numbers are three vertices, the fewest that make a triangle.
        if (!readNumbers(a, "uvs", m->regionUVs) || m->regionUVs.size() % 2 != 0 || m->regionUVs.size() < 6)
            return fail("bad uvs");
        // Keeps the indices within 16 bits; the largest one is then 65534.
        if (m->regionUVs.size() / 2 > 65535) return fail("too many vertices");
        m->vertexCount = static_cast<int>(m->regionUVs.size() / 2);
        if (!readNumbers(a, "triangles", tris) || tris.size() % 3 != 0) return fail("bad triangles");
        for (float t : tris) {
            // The range test against the vertex count makes the cast to 16 bits exact. An index
            // such as 1.5 is refused rather than rounded.
            if (!(t >= 0 && t < m->vertexCount) || t != std::floor(t)) return fail("triangle index out of range");
            m->triangles.push_back(static_cast<uint16_t>(t));
        }
        if (!readVertices(a, m->vertexCount, *m, label)) return nullptr;
        // The hull count is clamped to the vertex count, so a wrong value cannot reach past the
        // vertices.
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
            // Gathers the timelines of all sections in file order into one list, which the
            // Animation takes over at the end. A section with a wrong shape adds nothing and the
            // others still count.
            std::vector<Timeline> timelines;
            for (auto& [section, body] : anim.items()) {
                if (section == "bones" || section == "slots") readTimelines(name, body, section == "bones", timelines);
                else if (section == "drawOrder" || section == "draworder") readDrawOrder(name, body, timelines);
                else if (section == "ik") readConstraintTimelines(name, body, TimelineType::ikConstraint, timelines);
                else if (section == "transform") readConstraintTimelines(name, body, TimelineType::transformConstraint, timelines);
                else if (section == "path") readPathTimelines(name, body, timelines);
                else if (section == "deform") readDeform(name, body, timelines);
                else if (section == "events") readEventKeys(name, body, timelines);
                else unsupported("animation \"" + name + "\" keys \"" + section + "\": those keys are left out");
            }
            if (_data->findAnimation(name)) {
                logFault("skeleton %s: animation \"%s\" appears twice", _name.c_str(), name.c_str());
                continue;
            }
            _data->animations.push_back(std::make_unique<Animation>(name, std::move(timelines)));
        }
    }

    // Gives the easing from this key to the next. A key without a curve, or with a string other
    // than "stepped", gets the default Curve.
    Curve readCurve(const Json& key) {
        Curve c;
        auto it = key.find("curve");
        if (it == key.end()) return c;
        if (it->is_string()) {
            if (*it == "stepped") c.type = Curve::Type::stepped;
        } else if (it->is_number()) {
            // In this form the four handle numbers are spread over "curve", "c2", "c3" and "c4".
            // Missing ones default so that the handles lie at (curve, 0) and (1, 1).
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
            unsupported("a key's curve is neither \"stepped\" nor a bezier: it goes straight");
        }
        return c;
    }

    // Key objects in time order (a stable sort keeps keys written at one time in file order).
    std::vector<const Json*> sortedKeys(const Json& keys) {
        // The pointers lead into the parsed document, which read keeps alive until the animations
        // are done. They must not be stored in a timeline. Anything but a list gives no keys, and
        // the callers then add no timeline.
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
            // The same name may exist as a bone and as a slot, so the section decides which list
            // is searched and which timeline kinds are allowed.
            int target = bones ? _data->findBone(targetName) : _data->findSlot(targetName);
            if (target < 0) {
                logFault("skeleton %s: animation \"%s\" keys unknown %s \"%s\"", _name.c_str(), anim.c_str(), what,
                    targetName.c_str());
                continue;
            }
            if (!timelines.is_object()) continue;
            for (auto& [kind, keys] : timelines.items()) {
                Timeline t;
                t.target = target;
                if (!timelineType(bones, kind, t.type)) {
                    unsupported("animation \"" + anim + "\" keys " + what + " \"" + targetName + "\" by \"" + kind +
                                "\": those keys are left out");
                    continue;
                }
                readKeys(anim, keys, t, out);
            }
        }
    }

    // Fills the parallel lists of a timeline: per key one time, one curve and a fixed group of
    // values for its type. `t.type` and `t.target` must be set beforehand, because readKeyValue
    // chooses by the type and looks up path constraints by the target. A timeline without keys is
    // dropped, so stored ones have at least one.
    void readKeys(const std::string& anim, const Json& keys, Timeline& t, std::vector<Timeline>& out) {
        for (const Json* k : sortedKeys(keys)) {
            t.times.push_back(num(*k, "time", 0));
            t.curves.push_back(readCurve(*k));
            readKeyValue(anim, *k, t);
        }
        if (!t.times.empty()) out.push_back(std::move(t));
    }

    // "ik" or "transform": constraint name -> keys.
    void readConstraintTimelines(const std::string& anim, const Json& section, TimelineType type, std::vector<Timeline>& out) {
        if (!section.is_object()) return;
        const bool ik = type == TimelineType::ikConstraint;
        for (auto& [name, keys] : section.items()) {
            // Constraints that were refused while loading are not found here, so their keys are
            // logged and skipped too.
            int target = ik ? _data->findIkConstraint(name) : _data->findTransformConstraint(name);
            if (target < 0) {
                logFault("skeleton %s: animation \"%s\" keys unknown %s constraint \"%s\"", _name.c_str(), anim.c_str(),
                    ik ? "IK" : "transform", name.c_str());
                continue;
            }
            Timeline t;
            t.type = type;
            t.target = target;
            readKeys(anim, keys, t, out);
        }
    }

    // "path": constraint name -> "position", "spacing" or "mix" -> keys.
    void readPathTimelines(const std::string& anim, const Json& section, std::vector<Timeline>& out) {
        if (!section.is_object()) return;
        for (auto& [name, timelines] : section.items()) {
            // The index is used again in readKeyValue to look up the constraint's modes, so a
            // negative one must be stopped here.
            int target = _data->findPathConstraint(name);
            if (target < 0 || !timelines.is_object()) {
                logFault("skeleton %s: animation \"%s\" keys unknown path constraint \"%s\"", _name.c_str(), anim.c_str(),
                    name.c_str());
                continue;
            }
            for (auto& [kind, keys] : timelines.items()) {
                Timeline t;
                t.target = target;
                if (kind == "position") t.type = TimelineType::pathPosition;
                else if (kind == "spacing") t.type = TimelineType::pathSpacing;
                else if (kind == "mix") t.type = TimelineType::pathMix;
                else {
                    unsupported("animation \"" + anim + "\" keys path constraint \"" + name + "\" by \"" + kind +
                                "\": those keys are left out");
                    continue;
                }
                readKeys(anim, keys, t, out);
            }
        }
    }

    // "deform": skin -> slot -> attachment -> keys of vertex offsets.
    void readDeform(const std::string& anim, const Json& section, std::vector<Timeline>& out) {
        if (!section.is_object()) return;
        for (auto& [skinName, slots] : section.items()) {
            const Skin* skin = _data->findSkin(skinName);
            if (!skin || !slots.is_object()) {
                logFault("skeleton %s: animation \"%s\" deforms in unknown skin \"%s\"", _name.c_str(), anim.c_str(),
                    skinName.c_str());
                continue;
            }
            for (auto& [slotName, attachments] : slots.items()) {
                int slot = _data->findSlot(slotName);
                if (slot < 0 || !attachments.is_object()) continue;
                for (auto& [attName, keys] : attachments.items()) {
                    const Attachment* a = skin->getAttachment(slot, attName);
                    // The cast to VertexAttachment below is valid only for the types this test
                    // lets through; a region or point has no vertices to move.
                    if (!a || !isVertexAttachment(a->type)) {
                        logFault("skeleton %s: animation \"%s\" deforms \"%s/%s\", which has no vertices", _name.c_str(),
                            anim.c_str(), slotName.c_str(), attName.c_str());
                        continue;
                    }
                    Timeline t;
                    t.type = TimelineType::deform;
                    t.target = slot;
                    t.attachment = static_cast<const VertexAttachment*>(a);
                    // For a weighted mesh this counts two floats per influence, not per vertex. A
                    // linked mesh gives the right size because it already has its parent's
                    // vertices.
                    const size_t size = t.attachment->deformSize();
                    for (const Json* k : sortedKeys(keys)) {
                        // Starts from zeros over the full size, so a key lists just the run of
                        // values that move. A key without "vertices" leaves them all at zero,
                        // which is no deformation.
                        std::vector<float> values, offsets(size, 0.0f);
                        readNumbers(*k, "vertices", values);
                        float start = num(*k, "offset", 0);
                        // "offset" counts floats, not vertices. With a size of 8, scale 0.5,
                        // offset 4 and values 10, 20, the result is 0, 0, 0, 0, 5, 10, 0, 0. A
                        // negative or fractional start is turned into `size`, so nothing is
                        // copied, and values running past the end are dropped.
                        size_t at = start >= 0 && start == std::floor(start) ? static_cast<size_t>(start) : size;
                        for (size_t i = 0; i < values.size() && at + i < size; ++i) offsets[at + i] = values[i] * _scale;
                        t.times.push_back(num(*k, "time", 0));
                        t.curves.push_back(readCurve(*k));
                        t.deforms.push_back(std::move(offsets));
                    }
                    if (!t.times.empty()) out.push_back(std::move(t));
                }
            }
        }
    }

    // Builds its timeline without readKeys, since an event key carries a whole SkeletonEvent. An
    // unknown event is skipped before anything is pushed, which keeps times, curves and events the
    // same length.
    void readEventKeys(const std::string& anim, const Json& keys, std::vector<Timeline>& out) {
        Timeline t;
        t.type = TimelineType::event;
        for (const Json* k : sortedKeys(keys)) {
            int e = _data->findEvent(str(*k, "name"));
            if (e < 0) {
                logFault("skeleton %s: animation \"%s\" fires unknown event \"%s\"", _name.c_str(), anim.c_str(),
                    str(*k, "name").c_str());
                continue;
            }
            const EventData& d = _data->events[e];
            SkeletonEvent ev;
            // Points into the skeleton's event list, which was completed before animations are
            // read and must not be resized afterwards.
            ev.data = &d;
            ev.time = num(*k, "time", 0);
            // Each field falls back on the event's own default separately, so a key may override
            // the volume, say, and keep the rest.
            ev.intValue = static_cast<int>(num(*k, "int", static_cast<float>(d.intValue)));
            ev.floatValue = num(*k, "float", d.floatValue);
            ev.stringValue = str(*k, "string", d.stringValue);
            ev.volume = num(*k, "volume", d.volume);
            ev.balance = num(*k, "balance", d.balance);
            t.times.push_back(ev.time);
            // Events do not blend; the default curve just keeps the list in step with the times.
            t.curves.emplace_back();
            t.events.push_back(std::move(ev));
        }
        if (!t.times.empty()) out.push_back(std::move(t));
    }

    // The bone or slot flag is part of each match, so "rotate" under a slot or "color" under a
    // bone is refused. On false `type` is unchanged and the caller reports the kind.
    static bool timelineType(bool bones, const std::string& kind, TimelineType& type) {
        if (bones && kind == "rotate") type = TimelineType::rotate;
        else if (bones && kind == "translate") type = TimelineType::translate;
        else if (bones && kind == "scale") type = TimelineType::scale;
        else if (bones && kind == "shear") type = TimelineType::shear;
        else if (!bones && kind == "attachment") type = TimelineType::attachment;
        else if (!bones && kind == "color") type = TimelineType::color;
        else if (!bones && kind == "twoColor") type = TimelineType::twoColor;
        else return false;
        return true;
    }

    void readKeyValue(const std::string& anim, const Json& key, Timeline& t) {
        // The number of values pushed per key is fixed by type: 1 for rotate, path position and
        // spacing; 2 for translate, scale, shear and path mix; 4 for colour and transform; 5 for
        // IK; 7 for two colours. Readers can then find key k at k times that number. So missing or
        // bad fields still push a default, and a change here has to be matched wherever the values
        // are read.
        switch (t.type) {
            case TimelineType::rotate:
                t.values.push_back(num(key, "angle", 0));
                break;
            case TimelineType::translate:
                t.values.push_back(num(key, "x", 0) * _scale);
                t.values.push_back(num(key, "y", 0) * _scale);
                break;
            case TimelineType::scale:
                // A missing scale means 1, unlike the 0 used for translate and shear.
                t.values.push_back(num(key, "x", 1));
                t.values.push_back(num(key, "y", 1));
                break;
            case TimelineType::shear:
                t.values.push_back(num(key, "x", 0));
                t.values.push_back(num(key, "y", 0));
                break;
            case TimelineType::attachment:
                // Kept in `names`, not `values`. An empty name, which also stands for null in the
                // file, means the slot shows nothing from this key on.
                t.names.push_back(str(key, "name"));
                break;
            case TimelineType::color: {
                Color4F c;
                std::string hex = str(key, "color", "ffffffff");
                if (!parseColor(hex, c))
                    logFault("skeleton %s: animation \"%s\": bad colour \"%s\"", _name.c_str(), anim.c_str(), hex.c_str());
                // Pushed even after a bad colour, since leaving the four values out would shift
                // those of every later key.
                t.values.insert(t.values.end(), {c.r, c.g, c.b, c.a});
                break;
            }
            case TimelineType::twoColor: {
                Color4F light, dark{0, 0, 0, 1};
                std::string l = str(key, "light", "ffffffff"), d = str(key, "dark", "000000");
                if (!parseColor(l, light) || !parseColor(d, dark))
                    logFault("skeleton %s: animation \"%s\": bad colours \"%s\", \"%s\"", _name.c_str(), anim.c_str(), l.c_str(),
                        d.c_str());
                // Seven values: the dark colour has no use for alpha, so it is left out.
                t.values.insert(t.values.end(), {light.r, light.g, light.b, light.a, dark.r, dark.g, dark.b});
                break;
            }
            case TimelineType::ikConstraint:
                // The flags travel as floats beside mix and softness so that one list holds the
                // key: bend as 1 or -1, compress and stretch as 1 or 0.
                t.values.insert(t.values.end(), {num(key, "mix", 1), num(key, "softness", 0) * _scale,
                                                 key.value("bendPositive", true) ? 1.0f : -1.0f,
                                                 key.value("compress", false) ? 1.0f : 0.0f,
                                                 key.value("stretch", false) ? 1.0f : 0.0f});
                break;
            case TimelineType::transformConstraint:
                t.values.insert(t.values.end(), {num(key, "rotateMix", 1), num(key, "translateMix", 1),
                                                 num(key, "scaleMix", 1), num(key, "shearMix", 1)});
                break;
            case TimelineType::pathPosition: {
                const PathConstraintData& c = _data->pathConstraints[t.target];
                // Scaled under the same condition as the constraint's own position in
                // readPathConstraints; the two must change together.
                t.values.push_back(num(key, "position", 0) * (c.positionMode == PositionMode::fixed ? _scale : 1));
                break;
            }
            case TimelineType::pathSpacing: {
                const PathConstraintData& c = _data->pathConstraints[t.target];
                t.values.push_back(num(key, "spacing", 0) * (c.spacingMode == SpacingMode::percent ? 1 : _scale));
                break;
            }
            case TimelineType::pathMix:
                t.values.insert(t.values.end(), {num(key, "rotateMix", 1), num(key, "translateMix", 1)});
                break;
            // These types are built by readDrawOrder, readDeform and readEventKeys, which do not
            // come through here. They are listed to keep the switch complete.
            case TimelineType::drawOrder:
            case TimelineType::deform:
            case TimelineType::event:
                break;
        }
    }

    void readDrawOrder(const std::string& anim, const Json& keys, std::vector<Timeline>& out) {
        Timeline t;
        t.type = TimelineType::drawOrder;
        const int n = static_cast<int>(_data->slots.size());
        for (const Json* k : sortedKeys(keys)) {
            // Time, curve and an empty order are pushed before the offsets are looked at, so the
            // three lists stay the same length when the key has no offsets or is refused below.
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
                // The order of the tests matters: an unknown slot is caught before `moved` is
                // indexed, and the target range before it is cast and used as an index. Also
                // refused are a slot moved twice, a fractional offset and two slots sent to one
                // position. One bad entry discards the whole key.
                if (slot < 0 || moved[slot] || !(target >= 0 && target < n) || off != std::floor(off) ||
                    order[static_cast<int>(target)] >= 0) {
                    ok = false;
                    break;
                }
                moved[slot] = true;
                order[static_cast<int>(target)] = slot;
            }
            if (!ok) {
                logFault("skeleton %s: animation \"%s\": bad draw-order key at %g", _name.c_str(), anim.c_str(), t.times.back());
                continue;
            }
            // With slots 0 to 3 and slot 0 moved by +2, position 2 is taken by slot 0. The free
            // positions 0, 1 and 3 then get slots 1, 2 and 3, giving 1, 2, 0, 3. `next` cannot run
            // past the end, because there are as many free positions as slots that were not moved.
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
    // What the file holds that is not shown as the editor shows it, one entry each.
    void unsupported(const std::string& what) {
        // The same message is kept once. A text without a name in it, such as the one about
        // curves, is therefore logged a single time however many keys cause it.
        if (std::find(_unsupported.begin(), _unsupported.end(), what) == _unsupported.end()) _unsupported.push_back(what);
    }
    std::vector<std::string> _unsupported;
    // Filled by findRegion and logged as one line at the end of read. Duplicates are kept, one
    // entry per attachment that lacks its picture.
    std::vector<std::string> _missingRegions;
    // A linked mesh waiting for its parent. `slot`, `parent` and `parentSkin` say where to look
    // for the parent; `label` and `skin` serve the log. The mesh itself belongs to its skin.
    // readLinkedMesh fills this by position, so the member order matters.
    struct Linked {
        MeshAttachment* mesh;
        std::string label;
        int slot;
        std::string parent, parentSkin;
        bool inheritDeform;
        std::string skin;
    };
    std::vector<Linked> _linked;
};

}  // namespace

// The path doubles as the name in log lines and as the name stored in the SkeletonData. Returns
// null, after a log line, when the file cannot be read.
RefPtr<SkeletonData> SkeletonJson::readFile(const std::string& jsonFile, Atlas* atlas, float scale) {
    std::string text;
    if (!FileUtils::getInstance().readText(jsonFile, text)) {
        logFault("skeleton %s: cannot read the file", jsonFile.c_str());
        return nullptr;
    }
    return readText(text, jsonFile, atlas, scale);
}

RefPtr<SkeletonData> SkeletonJson::readText(const std::string& text, const std::string& nameForLog, Atlas* atlas,
                                            float scale) {
    try {
        // A new Reader per call, so nothing carries over between loads. `atlas` may be null;
        // attachments then have no region.
        return Reader(nameForLog, atlas, scale).read(text);
    } catch (const std::exception& e) {
        // Reached when a key such as "closed" or "deform" holds the wrong type, as value() throws
        // for it. What was built up to then is released with the Reader, and the caller gets null
        // as for any other failed load.
        logFault("skeleton %s: malformed: %s", nameForLog.c_str(), e.what());
        return nullptr;
    }
}

}  // namespace engine
