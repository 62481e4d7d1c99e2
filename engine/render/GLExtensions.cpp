/*
 * Tries each occurrence of a name until one is bounded by spaces or the list's ends.
 */
#include "engine/render/GLExtensions.h"

#include <cstring>

namespace engine {

bool extensionListHas(const char* list, const char* name) {
    // With an empty name n is 0, and the loop would never advance.
    if (!list || !name || !*name) return false;
    const size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + n, name))
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

}  // namespace engine
