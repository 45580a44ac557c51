#pragma once
// Language packs: key=value files in program directory + "lang/", each naming itself with
// "languageName". Scanned and selected once at start-up, read-only afterwards.
#include <string>

namespace app {

bool ScanLanguages(const std::string& folder);
bool SelectLanguage(const std::string& name);
// The current pack's text, or an empty text (the caller keeps its built-in text).
std::string GetText(const std::string& key);
// "简体中文", "繁體中文" or "English" from the user's interface language.
std::string DefaultLanguageName();
bool HasLanguages();
std::string CurrentLanguageName();
// Back to the state before start-up (tests).
void ResetLanguagesForTesting();

}  // namespace app
