#pragma once
// Builds node trees from layout files (.csb: a JSON document of nested nodes and sprites, see
// docs/formats.md, "Layouts (.csb)"). Every call builds a new tree that shares nothing with the
// trees of earlier calls, so two screens may load one file and change their copies freely.
//
// The reader is forgiving, because layouts are edited by hand: a value of the wrong type or out
// of range is reported in the log with the file and the node's path ("mask.csb: root/page/brush1:
// opacity 300 out of range 0-255") and the default is used instead; a missing file or a document
// that is not JSON is reported once and gives null.
//
//   RefPtr<Node> panel = LayoutReader::createNodeWithFile("mask_ui.csb");
//   Node* strip = panel ? panel->getChildByName("page") : nullptr;
#include <string>

#include "engine/scene/Node.h"

namespace engine {

class LayoutReader {
public:
    // The format version this reader writes down; newer files are read as far as it knows them.
    static constexpr int FORMAT_VERSION = 1;
    // Nodes nested deeper than this are dropped (and reported), so a hostile file cannot
    // exhaust the stack.
    static constexpr int MAX_DEPTH = 64;

    // The root of a new tree from the named file (found through FileUtils), or null.
    static RefPtr<Node> createNodeWithFile(const std::string& fileName);
    // The same from a whole document in memory; `sourceName` names it in log lines.
    static RefPtr<Node> createNodeWithString(const std::string& text, const std::string& sourceName);
};

}  // namespace engine
