/*
 * Turns language tags from the browser or the environment into one of the game's languages, and
 * picks file names to match. The system's preferences are gathered in order, and the first tag
 * that maps to a known language wins. The chosen language is kept in one global, which
 * localizedName reads on each call, so a name looked up before a change is not updated by it.
 */
#include "engine/base/Language.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/base/FileUtils.h"

namespace engine {

const char* const kLanguages[10] = {"en", "es", "fr", "de", "pt", "it", "ru", "zh-Hans", "ja", "ko"};

namespace {

std::string g_language = "en";

// "pt_BR.UTF-8@euro" -> "pt-br": the encoding and modifier dropped, lower case, dashes.
std::string normalized(std::string tag) {
    // find gives npos for a missing mark, so the smaller result is the first mark present, or the
    // whole tag when there is none.
    tag = tag.substr(0, std::min(tag.find('.'), tag.find('@')));
    std::replace(tag.begin(), tag.end(), '_', '-');
    std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char c) { return std::tolower(c); });
    return tag;
}

// The game's language for one tag; empty when it speaks none for it.
std::string languageOf(const std::string& raw) {
    const std::string tag = normalized(raw);
    const std::string primary = tag.substr(0, tag.find('-'));
    if (primary == "zh") {
        // The script when the tag names one, else the region's.
        const std::string subtags = tag + "-";
        // Tested before the regions, so "zh-Hans-HK" stays simplified.
        if (subtags.find("-hans-") != std::string::npos) return "zh-Hans";
        for (const char* traditional : {"-hant-", "-tw-", "-hk-", "-mo-"})
            if (subtags.find(traditional) != std::string::npos) return "";
        return "zh-Hans";
    }
    for (const char* language : kLanguages)
        if (primary == language) return language;
    return "";
}

}  // namespace

std::string languageFor(const std::vector<std::string>& preferences) {
    // A tag with no match only passes the turn on: {"zh-TW", "ja"} gives "ja".
    for (const std::string& tag : preferences)
        if (std::string language = languageOf(tag); !language.empty()) return language;
    return "en";
}

std::vector<std::string> systemLanguagePreferences() {
    std::vector<std::string> preferences;
    const char* locale = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v && !locale) locale = v;
    // GNU gettext reads LANGUAGE only when a locale other than C is set.
    const char* list = std::getenv("LANGUAGE");
    // Normalizing first also catches forms such as "C.UTF-8".
    if (list && locale && normalized(locale) != "c" && normalized(locale) != "posix") {
        std::string all = list;
        for (size_t start = 0; start <= all.size();) {
            const size_t colon = std::min(all.find(':', start), all.size());
            // Empty entries, as in "pt::en", are skipped. After the last entry start passes the
            // size and the loop ends.
            if (colon > start) preferences.push_back(all.substr(start, colon - start));
            start = colon + 1;
        }
    }
    if (locale) preferences.emplace_back(locale);
    return preferences;
}

void setPlayerLanguage(const std::string& language) { g_language = language.empty() ? "en" : language; }

const std::string& playerLanguage() { return g_language; }

std::string localizedName(const std::string& name) {
    if (g_language == "en") return name;
    const size_t dot = name.rfind('.');
    const std::string local = dot == std::string::npos ? name + "_" + g_language
                                                       : name.substr(0, dot) + "_" + g_language + name.substr(dot);
    // FileUtils tells its found listener about the localized name when a search folder holds it.
    return FileUtils::getInstance().isFileExist(local) ? local : name;
}

}  // namespace engine
