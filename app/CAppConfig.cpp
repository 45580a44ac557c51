#include "app/CAppConfig.h"

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>

#include "app/LanguagePacks.h"
#include "app/ProgramLayout.h"

namespace app {

CAppConfig::CAppConfig(const std::string& registryRoot, const std::string& applicationName)
    : store_(registryRoot, applicationName) {}

void CAppConfig::LoadSettings() {
  std::srand(static_cast<unsigned>(std::time(nullptr)));

  language.Load(store_);
  if (language.textValue.empty()) language.SetTextAndSave(store_, DefaultLanguageName());

  for (CConfigItem* item : {&firstuse, &topmost, &top, &left, &right, &bottom, &maximized}) item->Load(store_);

  savepath.Load(store_);
  const std::string loaded = savepath.textValue;
  std::string folder = loaded;
  struct stat info;
  // A relative path would depend on where the program was started, and a file is no
  // place for outputs: both count as no folder at all.
  if (folder.empty() || folder.front() != '/' || stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    folder = DefaultOutputFolder();
  }
  if (folder.size() >= 2 && folder.back() != '/') folder += '/';
  if (folder != loaded) savepath.SetTextAndSave(store_, folder);

  LoadMoreSettings();
}

bool StoredRectangleUsable(int left, int top, int right, int bottom, int screenWidth, int screenHeight) {
  const int width = right - left;
  const int height = bottom - top;
  return width >= 50 && height >= 50 && width < screenWidth && height < screenHeight;
}

}  // namespace app
