/*
 * Both lookups pass their result through reportMissing, which returns it unchanged and logs a
 * miss.
 */
#include "game/pages/spa/SpaToolSupport.h"

#include <set>

#include "engine/base/Log.h"

namespace {

engine::Node* reportMissing(engine::Node* found, engine::Node* parent, const std::string& name) {
    static std::set<std::string> reported;
    // Names are remembered without their parent, so the same name missing under a second parent is
    // not logged; a null parent logs and records nothing.
    if (!found && parent && reported.insert(name).second)
        engine::log("spa page: no \"%s\" under \"%s\"", name.c_str(), parent->getName().c_str());
    return found;
}

}  // namespace

engine::Node* spaPart(engine::Node* parent, const std::string& name) {
    return reportMissing(parent ? parent->getChildByName(name) : nullptr, parent, name);
}

engine::Node* seekSpaPart(engine::Node* root, const std::string& name) {
    return reportMissing(GameOther::seekNodeByName(root, name), root, name);
}
