/*
 * Compares the files in a resource folder with the manifest stored there and returns its findings
 * as messages for the user.
 */
#include "engine/platform/ResourceCheck.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace engine {

std::vector<std::string> checkResources(const std::string& folder) {
    std::ifstream list(folder + "/" + RESOURCE_MANIFEST);
    if (!list) {
        struct stat st;
        const bool there = ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        return {there ? "the game's resources in " + folder + " have no " + RESOURCE_MANIFEST + ": the install is incomplete"
                      : "the game's resources are not there: no folder " + folder};
    }
    std::vector<std::string> faults;
    std::string line;
    while (std::getline(list, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        long long size = -1;
        std::string sum, name;
        // The sum is read only to step over it. Taking the rest of the line as the name allows
        // spaces: "120 ab12 a b.png" gives 120 and "a b.png".
        fields >> size >> sum;
        std::getline(fields >> std::ws, name);
        // A first field that is no number fails the stream, which leaves the name empty. The check
        // stops there, keeping the faults found so far.
        if (size < 0 || name.empty()) {
            faults.push_back(folder + "/" + RESOURCE_MANIFEST + " is damaged (\"" + line + "\")");
            break;
        }
        struct stat st;
        const std::string path = folder + "/" + name;
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            faults.push_back(name + " is missing from " + folder);
        else if (st.st_size != size)
            faults.push_back(name + " in " + folder + " is damaged: " + std::to_string(st.st_size) + " bytes, the build made " +
                             std::to_string(size));
    }
    return faults;
}

}  // namespace engine
