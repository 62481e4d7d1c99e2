#pragma once
// The launch's check of an install against the bake's list of what it wrote
// (`<resources>/resources.manifest`: size, SHA-256 and name a line, written by
// assets/resource_manifest.cmake). Each listed file must be there with its size; the files themselves are
// not read, so the check costs one stat a file.
#include <string>
#include <vector>

namespace engine {

constexpr const char* RESOURCE_MANIFEST = "resources.manifest";

// One line for each file missing or of another size than the bake made, naming the file and the
// folder; a single line when the folder or its manifest is not there. Empty when all is well.
std::vector<std::string> checkResources(const std::string& folder);

}  // namespace engine
