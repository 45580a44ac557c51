/*
 * Builds one record from the saved ids and delivers it to a message target, directly or on a new
 * thread. Profile and category are looked up separately, so an unknown profile id still leaves the
 * saved tab and category title in the record.
 */
#include "convert/SelectionRestore.h"

#include "app/APPCONFIG.h"
#include "app/Messages.h"
#include "convert/ProfileCatalogue.h"
#include "platform/ThreadServices.h"

namespace convert {

EncParamInfo RestoredSelection() {
  CategoryList categories;
  ProfileList profiles;
  LoadProfiles(categories, profiles);

  app::APPCONFIG& settings = app::Settings();
  EncParamInfo record;
  if (const EncParamInfo* saved = ProfileById(profiles, settings.GetCatRightIndex())) CopyProfile(*saved, record);
  // Set after the copy, so the saved tab replaces whatever CopyProfile left there.
  record.tab = settings.GetCatTabIndex();
  if (const DisplayCategory* category = CategoryById(categories, settings.GetCatLeftIndex())) {
    record.categoryTitle = category->title;
  }
  return record;
}

void RestoreSavedSelection(app::MessageTarget& target) {
  const EncParamInfo record = RestoredSelection();
  target.SendMessage(app::kMsgTypeSelect, reinterpret_cast<intptr_t>(record.categoryTitle.c_str()),
                     reinterpret_cast<intptr_t>(&record));
}

std::thread StartSelectionRestore(app::MessageTarget& target) {
  // The thread holds only a reference, so the target must outlive it.
  return std::thread([&target] {
    platform::InitializeThreadServices();
    RestoreSavedSelection(target);
    platform::UninitializeThreadServices();
  });
}

}  // namespace convert
