#pragma once
// One stored setting: a key, a kind (text or integer) and its current value.
#include <cstdint>
#include <string>

namespace platform {
class SettingsStore;
}

namespace app {

class CConfigItem {
 public:
  enum class Kind { Text, Integer };

  static CConfigItem Text(const std::string& key) { return CConfigItem(key, Kind::Text, 0); }
  static CConfigItem Integer(const std::string& key, int32_t defaultValue) {
    return CConfigItem(key, Kind::Integer, defaultValue);
  }

  // A text item takes the stored text (empty when there is none); an integer item keeps
  // its current value when nothing is stored.
  void Load(const platform::SettingsStore& store);
  void Save(platform::SettingsStore& store) const;
  void SetTextAndSave(platform::SettingsStore& store, const std::string& text);
  void SetIntAndSave(platform::SettingsStore& store, int32_t value);

  const std::string& Key() const { return key_; }
  Kind ItemKind() const { return kind_; }

  std::string textValue;
  int32_t intValue = 0;

 private:
  CConfigItem(std::string key, Kind kind, int32_t value) : intValue(value), key_(std::move(key)), kind_(kind) {}

  std::string key_;
  Kind kind_;
};

}  // namespace app
