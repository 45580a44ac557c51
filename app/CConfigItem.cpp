/*
 * Moves one setting between memory and the store, its fixed kind choosing the text or the integer
 * field.
 */
#include "app/CConfigItem.h"

#include "platform/SettingsStore.h"

namespace app {

void CConfigItem::Load(const platform::SettingsStore& store) {
  if (kind_ == Kind::Text) textValue = store.ReadText(key_);
  else intValue = store.ReadInt(key_, intValue);
}

void CConfigItem::Save(platform::SettingsStore& store) const {
  if (kind_ == Kind::Text) store.WriteText(key_, textValue);
  else store.WriteInt(key_, intValue);
}

// For text items only: Save picks the field by kind, so an integer item would store its old
// intValue.
void CConfigItem::SetTextAndSave(platform::SettingsStore& store, const std::string& text) {
  textValue = text;
  Save(store);
}

void CConfigItem::SetIntAndSave(platform::SettingsStore& store, int32_t value) {
  intValue = value;
  Save(store);
}

}  // namespace app
