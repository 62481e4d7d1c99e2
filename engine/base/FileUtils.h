#pragma once
// File access for everything the engine loads. Names are looked up through an ordered list of
// resource folders, so the game asks for "mask.csb" and never builds paths itself. All file
// reading in the engine and the game goes through here (it is what a web build will replace).
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& getInstance();

    // Folders searched in order; a name that is an absolute path is used as it stands.
    void setSearchPaths(const std::vector<std::string>& folders);
    void addSearchPath(const std::string& folder, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }

    // The full path of the first match, or "" when no folder holds the name.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

    // Whole-file reads; false (and an empty result) when the file is missing or unreadable.
    bool readBytes(const std::string& name, std::vector<uint8_t>& out) const;
    bool readText(const std::string& name, std::string& out) const;

    // Writes to a full path (not searched). Creates no folders.
    static bool writeBytes(const std::string& fullPath, const void* data, size_t length);
    static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }
    static bool fileExistsAtPath(const std::string& fullPath);

private:
    std::vector<std::string> _searchPaths;
};

}  // namespace engine
