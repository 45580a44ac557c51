/*
 * Sets the locale variables and checks which language identifier comes back, with 1033 for the
 * locales that are not Chinese.
 */
#include "platform/UserLocale.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(UserLocaleTest, MapsLocaleToLanguageIdentifier) {
  struct Case {
    const char* lang;
    int id;
  } cases[] = {
      {"zh_TW.UTF-8", 1028}, {"zh_HK", 3076}, {"zh_MO.UTF-8", 5124}, {"zh_CN.GBK", 2052},
      {"zh", 2052},          {"zh_SG", 4100}, {"en_US.UTF-8", 1033}, {"C", 1033},
      {"de_DE@euro", 1033},
  };
  // LC_ALL and LC_MESSAGES outrank LANG in POSIX, so values from the calling environment would
  // hide the cases.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(platform::UserDefaultUILanguage(), c.id);
  }
  // LC_ALL wins over LANG.
  setenv("LC_ALL", "zh_TW.UTF-8", 1);
  setenv("LANG", "en_US.UTF-8", 1);
  EXPECT_EQ(platform::UserDefaultUILanguage(), 1028);
  unsetenv("LC_ALL");
}
