/*
 * Maps the locale named by the environment to a Windows language number, matching the bare name
 * exactly once its suffix is cut.
 */
#include "platform/UserLocale.h"

#include <cstdlib>
#include <string>

namespace platform {

int UserDefaultUILanguage() {
  std::string locale;
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // An empty variable counts as unset: the next one is tried.
    if (const char* value = std::getenv(variable); value && *value) {
      locale = value;
      break;
    }
  }
  // Drop the charset and modifier: zh_TW.UTF-8@x -> zh_TW
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale == "zh_TW") return 1028;
  if (locale == "zh_HK") return 3076;
  if (locale == "zh_MO") return 5124;
  if (locale == "zh_SG") return 4100;
  if (locale == "zh_CN" || locale == "zh") return 2052;
  return 1033;
}

}  // namespace platform
