/*
 * Checks that the selected language pack decides the locale of Qt's own texts, and that those
 * texts last only as long as the QtTranslations object.
 */
#include "ui/QtTranslations.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/LanguagePacks.h"
#include "tests/support/TestFolder.h"

namespace {

TEST(QtTranslationsTest, QtsDialogsSpeakThePacksLanguage) {
  const struct {
    const char* language;  // empty: no pack (the built-in Chinese texts)
    const char* locale;
    const char* cancel;    // Qt's own button text
  } cases[] = {
      {"", "zh_CN", "取消"},
      {"简体中文", "zh_CN", "取消"},
      {"繁體中文", "zh_TW", "取消"},
      {"English", "en", "Cancel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    // Each round starts without a pack; the first case relies on this, as it selects none.
    app::ResetLanguagesForTesting();
    if (*c.language) {
      ASSERT_TRUE(app::ScanLanguages(testing_support::SourceRoot() + "lang/"));
      ASSERT_TRUE(app::SelectLanguage(c.language));
    }
    EXPECT_EQ(ui::QtTranslations::WindowLocale(), c.locale);
    // Lives for one round only, so no case can pass on texts an earlier one installed.
    ui::QtTranslations texts;
    texts.Install(ui::QtTranslations::WindowLocale());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), c.cancel);
  }
  app::ResetLanguagesForTesting();
  // Once the object is gone Qt speaks English again.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Cancel");
}

}  // namespace
