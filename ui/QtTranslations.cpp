/*
 * Chooses a locale from the current language pack and keeps at most one Qt translator installed
 * for it, owned by this object.
 */
#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/LanguagePacks.h"

namespace ui {

QtTranslations::QtTranslations() = default;

QtTranslations::~QtTranslations() {
  if (translator_) QCoreApplication::removeTranslator(translator_.get());
}

std::string QtTranslations::WindowLocale() {
  if (app::CurrentLanguageName().empty()) return "zh_CN";
  const std::string locale = app::GetText("qt_locale");
  return locale.empty() ? "en" : locale;
}

bool QtTranslations::Install(const std::string& locale) {
  // The old translator is taken out of the application before the assignment below deletes it.
  if (translator_) QCoreApplication::removeTranslator(translator_.get());
  translator_ = std::make_unique<QTranslator>();
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!translator_->load(QStringLiteral("qtbase_") + QString::fromStdString(locale), folder)) {
    // After a failed load the pointer is empty again, so the destructor has nothing to remove.
    translator_.reset();
    return false;
  }
  return QCoreApplication::installTranslator(translator_.get());
}

}  // namespace ui
