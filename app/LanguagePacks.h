#pragma once
// Language packs: key=value files in program directory + "lang/", each naming itself with
// "languageName". Scanned and selected once at start-up, read-only afterwards.
#include <string>
#include <vector>

namespace app {

bool ScanLanguages(const std::string& folder);
bool SelectLanguage(const std::string& name);
// The current pack's text, or an empty text (the caller keeps its built-in text).
std::string GetText(const std::string& key);
// The current pack's text, or the built-in text (UTF-8, given in the ANSI code page) when
// no pack is selected or the pack lacks the key.
std::string TextOr(const std::string& key, const std::string& fallbackUtf8);
// The text with "%1" to "%9" replaced by the values, in one pass, so a value holding "%2"
// stays as it is. Pack texts never go through printf: a stray "%s" in a pack must not
// read arbitrary memory.
std::string FillIn(const std::string& text, const std::vector<std::string>& values);
// "简体中文", "繁體中文" or "English" from the user's interface language.
std::string DefaultLanguageName();
bool HasLanguages();
// The names of the packs found, in name order.
std::vector<std::string> LanguageNames();
std::string CurrentLanguageName();
// Back to the state before start-up (tests).
void ResetLanguagesForTesting();

}  // namespace app
