#pragma once
// Qt's own texts (the file and folder pickers, their buttons, standard dialogs) in the
// window's language: Qt's translation catalogues "qtbase_<locale>" from the system's Qt
// translations folder, for the locale the selected pack names under "qt_locale" (the
// built-in texts are Simplified Chinese, so no pack means "zh_CN").
#include <memory>
#include <string>

class QTranslator;

namespace ui {

class QtTranslations {
 public:
  QtTranslations();
  ~QtTranslations();
  QtTranslations(const QtTranslations&) = delete;
  QtTranslations& operator=(const QtTranslations&) = delete;

  // The locale of the current pack, as above.
  static std::string WindowLocale();
  // Installs the catalogue for the locale into the running application, replacing the one
  // this object installed before; false when the system has none (Qt keeps English).
  bool Install(const std::string& locale);

 private:
  std::unique_ptr<QTranslator> translator_;
};

}  // namespace ui
