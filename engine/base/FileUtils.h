#pragma once
// File access for everything the engine loads. Names are looked up through an ordered list of
// resource folders, so the game asks for "mask.csb" and never builds paths itself. All file
// reading in the engine and the game goes through here (it is what a web build will replace).
#include <cstdint>
#include <functional>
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
    // Hears each name (as asked, not its full path) that is found in the resource folders, so a
    // run can list what it read; none by default.
    void setFoundListener(std::function<void(const std::string& name)> listener) { _found = std::move(listener); }

    // Whole-file reads; false (and an empty result) when the file is missing or unreadable.
    bool readBytes(const std::string& name, std::vector<uint8_t>& out) const;
    bool readText(const std::string& name, std::string& out) const;

    // Writes a whole file to a full path (not searched) or leaves it as it was: the bytes go to
    // a temporary name in the same folder, are flushed to the disk and then renamed over the
    // final name, so a full disk, a crash or a kill never leaves a part of a file under it. On
    // failure the temporary is removed and `reason`, when given, says why in words a player can
    // read ("the disk is full", "no permission to write to /folder"). Creates no folders.
    static bool writeBytes(const std::string& fullPath, const void* data, size_t length, std::string* reason = nullptr);
    // The words for a failed write of `fullPath` with the C library's error code `error`.
    static std::string writeFailureReason(int error, const std::string& fullPath);
    static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }
    static bool fileExistsAtPath(const std::string& fullPath);

private:
    std::vector<std::string> _searchPaths;
    std::function<void(const std::string&)> _found;
};

}  // namespace engine
