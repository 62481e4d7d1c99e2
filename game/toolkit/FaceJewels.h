#pragma once
// The jewels laid on her face, shown on a page's face picture: the spa's "face" and the makeup
// table's "face_kongbai" share one canvas, so a jewel laid in the spa sits at the same place of
// her face at the makeup table, goes into the face captured for the boutique (and with it onto
// her skeleton's head there) and into every photo.
//
//   FaceJewels::show(face, girl);                      // the page is built
//   if (FaceJewels::lay(face, girl, tool, icon)) ...   // a jewel dropped on her face stays
#include <string>

#include "engine/scene/Sprite.h"

class FaceJewels {
public:
    // GameData's jewels, placed on the face's canvas, shown on `holder` (the face itself, or the
    // girl when the parts in front of the face must not cover them), each a child named
    // "jewel " + its kind above the holder's other children.
    static void show(engine::Node* face, engine::Node* holder);
    // A jewel tool whose carried icon was let go over the face picture (where it is not
    // transparent) is laid there at the icon's place and size, replacing one of its kind; false
    // when the icon is not over her face (the tool flies back).
    static bool lay(engine::Sprite* face, engine::Node* holder, engine::Sprite* tool, engine::Sprite* icon);
    // The kind of a jewel tool: its name without its number ("erding1" -> "erding").
    static std::string kindOf(const std::string& toolName);

    static constexpr int kZOrder = 100;
};
