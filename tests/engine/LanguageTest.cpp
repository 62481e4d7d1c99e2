// The player's language from the browser's or the system's preferences, and the pictures in it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Language.h"

using namespace engine;

namespace {

// Preferences are tried in order, ignoring letter case, region, encoding and modifier. With nl-NL,
// sv, de the first two are not spoken, so de wins. Chinese is the exception: region or script
// decides, and a named script outweighs the region, so zh-Hans-HK counts as simplified while
// zh-Hant-CN does not.
TEST(Language, TheFirstPreferenceTheGameSpeaksWinsAndEnglishIsTheFallback) {
    struct Case {
        std::vector<std::string> preferences;
        const char* language;
    } cases[] = {
        {{"es-MX"}, "es"},
        {{"pt_BR.UTF-8"}, "pt"},
        {{"de_DE@euro"}, "de"},
        {{"FR-ca"}, "fr"},
        {{"ja"}, "ja"},
        {{"ko-KR"}, "ko"},
        {{"ru_RU.KOI8-R"}, "ru"},
        {{"it-IT", "en"}, "it"},
        {{"zh-CN"}, "zh-Hans"},
        {{"zh_SG.GB2312"}, "zh-Hans"},
        {{"zh-Hans-HK"}, "zh-Hans"},
        {{"zh"}, "zh-Hans"},
        {{"zh-TW", "ja"}, "ja"},       // traditional script: the next language the game speaks
        {{"zh-Hant-CN"}, "en"},
        {{"zh_HK.UTF-8"}, "en"},
        {{"nl-NL", "sv", "de"}, "de"},
        {{"nl-NL"}, "en"},
        {{"C"}, "en"},
        {{"C.UTF-8", "es"}, "es"},
        {{"english"}, "en"},          // no language of its own: not "en" by its first letters
        {{"esperanto", "ko"}, "ko"},
        {{}, "en"},
        {{""}, "en"},
    };
    for (const auto& c : cases) {
        std::string joined;
        // The joined list is only the label printed on failure, since the cases have no names.
        for (const auto& p : c.preferences) joined += p + " ";
        EXPECT_EQ(languageFor(c.preferences), c.language) << joined;
    }
}

// LANGUAGE is a list tried first, but only with a locale set; LC_ALL comes before LC_MESSAGES
// and LANG.
TEST(Language, TheSystemsPreferencesFollowTheLocaleVariables) {
    // The order must match `values` in the helper below, which pairs the two arrays by index.
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<std::string, std::string>> saved;
    // The values are copied into strings, because the pointer from getenv may not survive the
    // setenv calls that follow. Variables that were not set are left out.
    for (const char* n : names)
        if (const char* v = std::getenv(n)) saved.emplace_back(n, v);
    // Puts all four variables into a known state before asking, so nothing from the developer's
    // shell or the previous check leaks in. A null argument means the variable is not set at all.
    auto set = [&](const char* language, const char* all, const char* messages, const char* lang) {
        const char* values[] = {language, all, messages, lang};
        for (size_t i = 0; i < 4; ++i) {
            if (values[i])
                setenv(names[i], values[i], 1);
            else
                unsetenv(names[i]);
        }
        return systemLanguagePreferences();
    };
    using List = std::vector<std::string>;
    // LANGUAGE is split at its colons and the locale's own name follows as the last choice.
    EXPECT_EQ(set("nl:fr_FR:de", nullptr, nullptr, "es_ES.UTF-8"), (List{"nl", "fr_FR", "de", "es_ES.UTF-8"}));
    EXPECT_EQ(languageFor(set("nl:fr_FR:de", nullptr, nullptr, "es_ES.UTF-8")), "fr");
    // The C locale counts as no locale, so LANGUAGE is ignored and only "C" is left.
    EXPECT_EQ(set("fr", nullptr, nullptr, "C"), (List{"C"}));
    EXPECT_EQ(set("fr", nullptr, nullptr, nullptr), List{});
    EXPECT_EQ(set(nullptr, "ja_JP.UTF-8", "ko_KR", "de_DE"), (List{"ja_JP.UTF-8"}));
    EXPECT_EQ(set(nullptr, "", "ko_KR", "de_DE"), (List{"ko_KR"}));
    // Colons with nothing between them add no entries.
    EXPECT_EQ(set("::", nullptr, nullptr, "ru_RU"), (List{"ru_RU"}));
    // Clearing everything first matters for variables that were unset at the start: the restoring
    // loop has no entry for them and would leave the test's values behind.
    for (const char* n : names) unsetenv(n);
    for (const auto& [n, v] : saved) setenv(n.c_str(), v.c_str(), 1);
}

TEST(Language, APictureInThePlayersLanguageIsTakenWhenItIsThere) {
    // This has to be a writable array, since mkdtemp fills in the X's in place.
    char tmpl[] = "/tmp/glimmora-language-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    // One byte per file is enough: only the presence of a name is checked, and no picture is
    // decoded.
    for (const char* f : {"panel.png", "panel_es.png", "panel_zh-Hans.png", "button.png"}) FileUtils::writeBytes(dir + "/" + f, "x", 1);
    auto& files = FileUtils::getInstance();
    const std::vector<std::string> paths = files.getSearchPaths();
    // The scratch folder becomes the only search path, so pictures of the game itself cannot
    // influence the result.
    files.setSearchPaths({dir});
    struct Case {
        const char* language;
        const char* name;
        const char* picked;
    } cases[] = {
        {"en", "panel.png", "panel.png"},        {"es", "panel.png", "panel_es.png"},
        {"zh-Hans", "panel.png", "panel_zh-Hans.png"}, {"es", "button.png", "button.png"},  // none in Spanish
        {"ja", "panel.png", "panel.png"},        {"es", "noext", "noext"},
    };
    for (const auto& c : cases) {
        setPlayerLanguage(c.language);
        // The language goes between name and extension: panel.png becomes panel_es.png for "es".
        // If no such file is found, or the name has no extension as with "noext", the name comes
        // back unchanged.
        EXPECT_EQ(localizedName(c.name), c.picked) << c.language << " " << c.name;
    }
    setPlayerLanguage("");
    EXPECT_EQ(playerLanguage(), "en");
    // Search paths are shared by the whole process, so they are put back for the tests that
    // follow.
    files.setSearchPaths(paths);
    std::filesystem::remove_all(dir);
}

}  // namespace
