#pragma once
// The settings every program of this family keeps: output folder, first-use flag,
// language, topmost flag and the window rectangle.
#include <memory>
#include <string>

#include "app/CConfigItem.h"
#include "platform/SettingsStore.h"

namespace app {

class CAppConfig {
 public:
  CAppConfig(const std::string& registryRoot, const std::string& applicationName);
  virtual ~CAppConfig() = default;

  // Seeds the random generator, loads every item (replacing an empty language and a
  // missing or unnormalised output folder, and storing the replacements), then
  // LoadMoreSettings.
  virtual void LoadSettings();
  virtual void LoadMoreSettings() = 0;

  platform::SettingsStore& Store() { return store_; }
  // Item helpers for the parts that change a value.
  void Save(const CConfigItem& item) { item.Save(store_); }
  void SetTextAndSave(CConfigItem& item, const std::string& text) { item.SetTextAndSave(store_, text); }
  void SetIntAndSave(CConfigItem& item, int32_t value) { item.SetIntAndSave(store_, value); }

  CConfigItem savepath = CConfigItem::Text("savepath");
  CConfigItem firstuse = CConfigItem::Integer("firstuse", 1);
  CConfigItem language = CConfigItem::Text("language");
  CConfigItem topmost = CConfigItem::Integer("topmost", 0);
  CConfigItem left = CConfigItem::Integer("left", 0);
  CConfigItem top = CConfigItem::Integer("top", 0);
  CConfigItem right = CConfigItem::Integer("right", 0);
  CConfigItem bottom = CConfigItem::Integer("bottom", 0);
  // The window was maximised when it closed; the rectangle above is its size before.
  CConfigItem maximized = CConfigItem::Integer("maximized", 0);

 protected:
  platform::SettingsStore store_;
};

// The window rectangle rule: the stored size is used only when width and height are each
// at least 50 and below the screen's width and height.
bool StoredRectangleUsable(int left, int top, int right, int bottom, int screenWidth, int screenHeight);

}  // namespace app
