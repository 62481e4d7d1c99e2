#pragma once
// The language the game speaks to the player: one of kLanguages, chosen by the host from the
// player's own preferences (the browser's languages, the system's locale), English when the game
// speaks none of them. Pictures that carry words are baked in each language, NAME_<language>.png
// beside the English NAME.png; localizedName picks the player's.
//
//   setPlayerLanguage(languageFor({"pt-BR", "en"}));     // "pt"
//   Sprite::create(localizedName("desktop_stay.png"));   // "desktop_stay_pt.png"
#include <string>
#include <vector>

namespace engine {

// The languages the game has words for, English first.
extern const char* const kLanguages[10];

// The game's language for the first of `preferences` it speaks: BCP 47 tags ("es-MX",
// "zh-Hans-CN", "zh-TW") or POSIX locale names ("pt_BR.UTF-8", "de_DE@euro", "C"). Chinese is
// simplified Chinese ("zh-Hans") unless the tag names the traditional script or a region that
// writes it. "en" when the game speaks none of them.
std::string languageFor(const std::vector<std::string>& preferences);
// The system's preferences, first the most wanted: LANGUAGE (a colon-separated list, when a
// locale is set at all), then LC_ALL, LC_MESSAGES and LANG.
std::vector<std::string> systemLanguagePreferences();

void setPlayerLanguage(const std::string& language);
// English until a host sets another.
const std::string& playerLanguage();
// "NAME_<language>.EXT" when the player's language is not English and that file exists; the
// name itself otherwise.
std::string localizedName(const std::string& name);

}  // namespace engine
