/*
 * Turns a data text into a pack key, looks the key up and falls back to the data text when the
 * pack gives nothing.
 */
#include "ui/ProfileWords.h"

#include "app/LanguagePacks.h"
#include "convert/ProfileCatalogue.h"

namespace ui {

std::string ProfileWords::KeyOf(const std::string& dataText) {
  std::string key = "profile_";
  bool gap = false;
  for (const char c : dataText) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    const bool capital = c >= 'A' && c <= 'Z';
    // Other bytes, non-ASCII ones included, only mark a gap, written as one "_" before the next
    // letter or digit. So "(Original size)" gives "profile_original_size", with no doubled or
    // trailing "_".
    if (!letter && !capital) {
      gap = true;
      continue;
    }
    if (gap && key.back() != '_') key += '_';
    gap = false;
    key += capital ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return key;
}

std::string ProfileWords::Shown(const std::string& dataText) {
  if (dataText.empty()) return dataText;
  // The data's bytes are shown as they are; only a pack's text replaces them.
  const std::string text = app::GetText(KeyOf(dataText));
  return text.empty() ? dataText : text;
}

std::string ProfileWords::DisplayText(const convert::EncParamInfo& profile) {
  return convert::DisplayText(profile, Shown);
}

}  // namespace ui
