/*
 * Finds files through the ordered search folders, reads them whole and replaces them whole. Both
 * readers resolve a name through fullPathForFilename, so they share its rules on folders, absolute
 * paths and the found listener. Writing takes a full path and uses neither the folders nor the
 * listener. It builds a temporary file beside the target and renames it only after each earlier
 * step has succeeded.
 */
#include "engine/base/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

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
    // The closing slash lets lookups simply join folder and name, and makes "res" and "res/" the
    // same entry. A folder already listed keeps its place, even when front is set.
    if (!f.empty() && f.back() != '/') f += '/';
    for (const auto& existing : _searchPaths)
        if (existing == f) return;
    if (front)
        _searchPaths.insert(_searchPaths.begin(), f);
    else
        _searchPaths.push_back(f);
}

bool FileUtils::fileExistsAtPath(const std::string& fullPath) {
    struct stat st;
    // A folder with the wanted name does not count as a match, so the search goes on to the next
    // one.
    return ::stat(fullPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    if (isAbsolutePath(name)) return fileExistsAtPath(name) ? name : "";
    for (const auto& folder : _searchPaths) {
        std::string p = folder + name;
        if (!fileExistsAtPath(p)) continue;
        // Names given as absolute paths, or found without any search folder, do not reach the
        // listener.
        if (_found) _found(name);
        return p;
    }
    // With no folders set, a relative name is tried against the working directory.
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
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart. A
    // partial read is thrown away.
    bool ok = !std::ferror(f);
    std::fclose(f);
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

std::string FileUtils::writeFailureReason(int error, const std::string& fullPath) {
    const size_t slash = fullPath.find_last_of('/');
    // "save.dat" gives ".", "/save.dat" gives "/" and "/data/save.dat" gives "/data".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : fullPath.substr(0, slash);
    switch (error) {
        case ENOSPC: return "the disk is full";
        case EDQUOT: return "the disk quota is used up";
        case EACCES:
        case EPERM: return "no permission to write to " + folder;
        case EROFS: return folder + " is read-only";
        case ENOENT:
        case ENOTDIR: return "there is no folder " + folder;
        case EISDIR: return fullPath + " is a folder";
        case ENAMETOOLONG: return "the name is too long";
        default: return std::strerror(error);
    }
}

namespace {

bool writeAll(int fd, const uint8_t* data, size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        // A signal before any byte was written is no failure, so the same write is tried again. A
        // short write just moves the pointer on and loops.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            // A write of 0 bytes would repeat forever, and it sets no errno, so one is supplied
            // for the caller to report.
            errno = ENOSPC;
            return false;
        }
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool FileUtils::writeBytes(const std::string& fullPath, const void* data, size_t length, std::string* reason) {
    // Hidden, and unique to this process and call, so two writers never share a temporary.
    static std::atomic<unsigned> serial{0};
    const size_t slash = fullPath.find_last_of('/');
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    // For "/data/save.dat" this may be "/data/.save.dat.4321-0.tmp". Staying in the target's
    // folder matters because rename cannot cross file systems.
    const std::string temporary = fullPath.substr(0, nameAt) + "." + fullPath.substr(nameAt) + "." +
                                  std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && writeAll(fd, static_cast<const uint8_t*>(data), length) && ::fsync(fd) == 0;
    // Taken at once, since the close and unlink below can change errno.
    int error = ok ? 0 : errno;
    // Closing can report a late write error, which must stop the rename. When an earlier step has
    // failed, its error is kept instead.
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temporary.c_str(), fullPath.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        if (fd >= 0) ::unlink(temporary.c_str());
        if (reason) *reason = writeFailureReason(error, fullPath);
    }
    return ok;
}

}  // namespace engine
