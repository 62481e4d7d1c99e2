/*
 * Turns the player's look into one JSON text and back, and leaves the keeping of that text to the
 * host. On saving, the live page first records itself into GameData, then the items, rooms and
 * jewels are gathered from there and the painted layers from DrawImageManager. On restoring, the
 * text is checked in full before it is written back to those same two places. Two static flags
 * steer this: one holds back saving until a game has begun, the other lets the kept text be read
 * once a run.
 */
#include "game/app/LookFile.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/particle/TextureData.h"
#include "engine/render/Image.h"
#include "game/app/GameScene.h"
#include "game/core/GameData.h"
#include "game/toolkit/HostActivity.h"
#include "game/toolkit/DrawImageManager.h"
#include "game/toolkit/GameDragMediator.h"

using nlohmann::json;

bool LookFile::_live = false;
bool LookFile::_restored = false;

namespace {

// The keys written here are the ones nodeFromJson reads with at(), so a key renamed or dropped on
// one side makes decode refuse the whole file.
json nodeToJson(const NodeLook& l) {
    return {{"shown", l.visible},
            {"opacity", l.opacity},
            {"colour", {l.colour.r, l.colour.g, l.colour.b}},
            {"at", {l.position.x, l.position.y}},
            {"scale", {l.scaleX, l.scaleY}},
            {"turn", l.rotation},
            {"picture", l.picture}};
}

// Throws (json's own type errors) on a field of the wrong kind.
NodeLook nodeFromJson(const json& j) {
    // Each at() throws on a missing field as well as a get on a wrong type; decode catches both
    // and refuses the file.
    NodeLook l;
    l.visible = j.at("shown").get<bool>();
    l.opacity = j.at("opacity").get<uint8_t>();
    const json& c = j.at("colour");
    l.colour = {c.at(0).get<uint8_t>(), c.at(1).get<uint8_t>(), c.at(2).get<uint8_t>()};
    l.position = {j.at("at").at(0).get<float>(), j.at("at").at(1).get<float>()};
    l.scaleX = j.at("scale").at(0).get<float>();
    l.scaleY = j.at("scale").at(1).get<float>();
    l.rotation = j.at("turn").get<float>();
    l.picture = j.at("picture").get<std::string>();
    return l;
}

// A painted layer read back: its blank's name, the sprite it shows on, its pixels and their
// number a layout unit.
struct Painting {
    std::string base, layer;
    engine::RefPtr<engine::Image> image;
    float scale;
};

}  // namespace

// A room's place in the array is its house number, and a room without nodes still gets an empty
// array. The array therefore has exactly KEPT_ROOMS entries, which decode insists on.
std::string LookFile::encode() {
    GameData* data = GameData::getInstance();
    json rooms = json::array();
    for (int house = 0; house < GameData::KEPT_ROOMS; ++house) {
        json nodes = json::array();
        for (const NodeLook& l : data->getRoomLook(house)) nodes.push_back(nodeToJson(l));
        rooms.push_back(nodes);
    }
    json paintings = json::array();
    for (const DrawImageIcon* icon : DrawImageManager::getInstance()->paintedPictures()) {
        std::vector<uint8_t> png;
        // A layer that cannot be encoded is left out by itself; the rest of the look is still
        // written.
        if (!icon->image->encodePNG(png)) continue;
        // JSON strings hold text, not raw bytes, so the PNG goes in as base64.
        paintings.push_back({{"base", icon->name},
                             {"layer", icon->layer},
                             {"density", icon->scale},
                             {"png", engine::encodeBase64(png.data(), png.size())}});
    }
    json jewels = json::array();
    for (const JewelLook& j : data->getJewels())
        jewels.push_back({{"kind", j.kind}, {"picture", j.picture}, {"at", {j.at.x, j.at.y}}, {"scale", j.scale}});
    const json look = {{"format", FORMAT},
                       {"version", VERSION},
                       {"items",
                        {{"hair", data->getHairIndex()},
                         {"earring", data->getEarringIndex()},
                         {"necklace", data->getNecklaceIndex()},
                         {"dress", data->getDressIndex()},
                         {"shoes", data->getShoseIndex()}}},
                       {"rooms", rooms},
                       {"paintings", paintings},
                       {"jewels", jewels}};
    return look.dump();
}

bool LookFile::decode(const std::string& text) {
    if (text.empty()) {
        engine::log("saved look: the file is empty; the game starts afresh");
        return false;
    }
    // With exceptions turned off, a text that does not parse comes back as a discarded value,
    // which must be tested before anything else is asked of it.
    const json look = json::parse(text, nullptr, false);
    if (look.is_discarded()) {
        engine::log("saved look: the file is torn or damaged (not whole JSON); the game starts afresh");
        return false;
    }
    // A file holding just [1, 2] is whole JSON but no object. The object test has to come first,
    // because value() throws on anything else and this line stands outside the try block.
    if (!look.is_object() || look.value("format", json()) != FORMAT) {
        engine::log("saved look: the file is not a Glimmora look; the game starts afresh");
        return false;
    }
    const json version = look.value("version", json());
    // Only a whole number from 1 up passes: 0, 1.5 and the string "1" are all refused here, and a
    // number above VERSION just below.
    if (!version.is_number_integer() || version.get<int>() < 1) {
        engine::log("saved look: the file has no version this game knows; the game starts afresh");
        return false;
    }
    if (version.get<int>() > VERSION) {
        engine::log("saved look: the file is of version %d, newer than this game's %d; the game starts afresh",
                    version.get<int>(), VERSION);
        return false;
    }
    // Everything is read and checked before anything is changed: a look is put back whole or
    // not at all.
    int hair, earring, necklace, dress, shoes;
    // These locals hold all that is read until the try block has ended, so an exception halfway
    // leaves GameData and the paintings as they were.
    std::vector<NodeLook> rooms[GameData::KEPT_ROOMS];
    std::vector<Painting> paintings;
    std::vector<JewelLook> jewels;
    try {
        const json& items = look.at("items");
        hair = items.at("hair").get<int>();
        earring = items.at("earring").get<int>();
        necklace = items.at("necklace").get<int>();
        dress = items.at("dress").get<int>();
        shoes = items.at("shoes").get<int>();
        const json& r = look.at("rooms");
        // The count must match exactly, as the loop below indexes both arrays by house. The
        // runtime_error thrown here and further down lands in the same catch as json's own errors.
        if (!r.is_array() || r.size() != GameData::KEPT_ROOMS) throw std::runtime_error("rooms");
        for (int house = 0; house < GameData::KEPT_ROOMS; ++house)
            for (const json& n : r.at(house)) rooms[house].push_back(nodeFromJson(n));
        for (const json& p : look.at("paintings")) {
            std::vector<uint8_t> png;
            const std::string base = p.at("base").get<std::string>();
            if (!engine::decodeBase64(p.at("png").get<std::string>(), png)) throw std::runtime_error("png");
            engine::RefPtr<engine::Image> image = engine::Image::createFromPNGData(png.data(), png.size(), base);
            if (!image) throw std::runtime_error("png");
            // Files written before paintings had the 2x set's pixels have no density: theirs is 1.
            const float scale = p.value("density", 1.0f);
            // A number such as 1e300 is valid JSON but too large for a float, hence the test for
            // finiteness; zero and negative densities are refused too.
            if (!std::isfinite(scale) || scale <= 0) throw std::runtime_error("density");
            paintings.push_back({base, p.at("layer").get<std::string>(), image, scale});
        }
        for (const json& j : look.at("jewels"))
            jewels.push_back({j.at("kind").get<std::string>(), j.at("picture").get<std::string>(),
                              {j.at("at").at(0).get<float>(), j.at("at").at(1).get<float>()}, j.at("scale").get<float>()});
    } catch (const std::exception&) {
        engine::log("saved look: the file is damaged (a field is missing or wrong); the game starts afresh");
        return false;
    }
    // From here on the file is accepted. A painting that keepPainted turns down is skipped alone,
    // with its own log line, and the result is still true.
    GameData* data = GameData::getInstance();
    data->setHairIndex(hair);
    data->setEarringIndex(earring);
    data->setNecklaceIndex(necklace);
    data->setDressIndex(dress);
    data->setShoseIndex(shoes);
    for (int house = 0; house < GameData::KEPT_ROOMS; ++house) data->setRoomLook(house, std::move(rooms[house]));
    // Jewels laid before are cleared first, so that only those of the file remain, laid in the
    // order they were written.
    data->clearJewels();
    for (JewelLook& j : jewels) data->layJewel(std::move(j));
    for (const Painting& p : paintings)
        if (!DrawImageManager::getInstance()->keepPainted(p.base, p.layer, *p.image, p.scale))
            engine::log("saved look: the painting of \"%s\" does not fit its picture; left out", p.base.c_str());
    return true;
}

void LookFile::save() {
    if (!_live) return;
    // The page must record itself before encode runs, since encode reads GameData and not the
    // page. Without a page, or with one that is no GameDragMediator, the cast gives null and the
    // step is skipped.
    if (GameScene* scene = GameScene::gameScene)
        if (auto* page = dynamic_cast<GameDragMediator*>(scene->getChildByTag(GameScene::TAG_PAGE))) page->keepLook();
    if (!HostActivity::get()->keepLook(encode())) engine::logDebug("saved look: the host keeps no look");
}

bool LookFile::restore() {
    if (_restored) return false;
    // Set before the text is read, so a run's one attempt is used up even when the host has
    // nothing or decode refuses it.
    _restored = true;
    std::string text;
    return HostActivity::get()->keptLook(text) && decode(text);
}

void LookFile::forgetRun() {
    _live = false;
    _restored = false;
}
