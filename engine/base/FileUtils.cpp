/*
 * Finds files by name in an ordered list of folders and reads or writes them whole through C
 * stdio. The readers build on one another: readText calls readBytes, which resolves the name with
 * fullPathForFilename, so the folder order decides which of several files with the same name is
 * read. Writing skips that lookup.
 */
#include "engine/base/FileUtils.h"

#include <sys/stat.h>

#include <cstdio>

namespace engine {

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& folders) {
    _searchPaths.clear();
    for (const auto& f : folders) addSearchPath(f);
}

void FileUtils::addSearchPath(const std::string& folder, bool front) {
    std::string f = folder;
    // The trailing slash lets a lookup simply join folder and name, and makes "res" and "res/" the
    // same folder.
    if (!f.empty() && f.back() != '/') f += '/';
    // A folder already listed keeps its place, even when the front is asked for.
    for (const auto& existing : _searchPaths)
        if (existing == f) return;
    if (front)
        _searchPaths.insert(_searchPaths.begin(), f);
    else
        _searchPaths.push_back(f);
}

bool FileUtils::fileExistsAtPath(const std::string& fullPath) {
    struct stat st;
    return ::stat(fullPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    if (isAbsolutePath(name)) return fileExistsAtPath(name) ? name : "";
    for (const auto& folder : _searchPaths) {
        std::string p = folder + name;
        if (fileExistsAtPath(p)) return p;
    }
    if (_searchPaths.empty() && fileExistsAtPath(name)) return name;
    return "";
}

bool FileUtils::readBytes(const std::string& name, std::vector<uint8_t>& out) const {
    out.clear();
    std::string path = fullPathForFilename(name);
    if (path.empty()) return false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    // A read error can come after some blocks were stored, so the partial data is dropped.
    if (!ok) out.clear();
    return ok;
}

bool FileUtils::readText(const std::string& name, std::string& out) const {
    std::vector<uint8_t> bytes;
    if (!readBytes(name, bytes)) {
        out.clear();
        return false;
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
}

bool FileUtils::writeBytes(const std::string& fullPath, const void* data, size_t length) {
    FILE* f = std::fopen(fullPath.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, length, f) == length;
    // fclose may be what writes the last buffered bytes, so its result counts too.
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

}  // namespace engine
