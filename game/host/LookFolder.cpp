/*
 * Stores one text in a file below a folder and reads it back, creating the folder on the way to a
 * write. An empty folder name turns both off.
 */
#include "game/host/LookFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

bool LookFolder::write(const std::string& text) const {
    if (_folder.empty()) return false;
    std::string reason;
    // The folders must exist before the file is written; whichever step fails first fills in the
    // reason.
    if (!makeFolders(_folder, reason) || !engine::FileUtils::writeBytes(path(), text.data(), text.size(), &reason)) {
        engine::log("saved look: %s is not written: %s", path().c_str(), reason.c_str());
        return false;
    }
    return true;
}

bool LookFolder::read(std::string& text) const {
    text.clear();
    return !_folder.empty() && engine::FileUtils::fileExistsAtPath(path()) &&
           engine::FileUtils::getInstance().readText(path(), text);
}

std::string LookFolder::userDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored and HOME is tried next.
    if (xdg && *xdg == '/') return std::string(xdg) + "/glimmora";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/share/glimmora";
}

bool LookFolder::makeFolders(const std::string& path, std::string& reason) {
    int error = 0;
    std::string failed = path;
    // The search starts at 1 to skip the root slash: "/a/b" makes "/a", then "/a/b" when no slash
    // is left.
    for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        const std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST && error == 0) {
            error = errno;
            failed = part;
        }
        if (at == std::string::npos) break;
    }
    // The final stat decides, not the mkdir errors. With no error noted, a plain file bearing the
    // folder's name ends as ENOTDIR, since EEXIST was passed over.
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    // The folder that could not be made names the one it was to go in.
    reason = engine::FileUtils::writeFailureReason(error ? error : ENOTDIR, failed);
    return false;
}
