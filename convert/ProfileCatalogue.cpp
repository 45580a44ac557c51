/*
 * Reads the category and profile files into lists and answers lookups on them. A profile refers to
 * its category by number, and the thousands of that number decide the tab. The loaders leave a
 * profile's category title and tab unset; FindTarget fills them in on the copy it hands out. The
 * pointers the lookups return belong to the lists, so they must not be used after a list is
 * cleared or destroyed.
 */
#include "convert/ProfileCatalogue.h"

#include <tinyxml2.h>

#include "app/ProgramLayout.h"

namespace convert {
namespace {

// A null element is allowed and gives an empty text, so callers can pass the result of
// FirstChildElement unchecked.
std::string Attribute(const tinyxml2::XMLElement* element, const char* name) {
  const char* value = element ? element->Attribute(name) : nullptr;
  return value ? value : "";
}

int32_t IntegerAttribute(const tinyxml2::XMLElement* element, const char* name) {
  int value = 0;
  if (element) element->QueryIntAttribute(name, &value);
  // Still 0 when the attribute is missing or not a number, an id that lies in no tab's range.
  return value;
}

// The element returned belongs to the document, so the caller must keep the document alive while
// walking it. Null stands for an unreadable or malformed file as well as for one without a root
// element.
const tinyxml2::XMLElement* DocumentElement(tinyxml2::XMLDocument& document, const std::string& path) {
  if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) return nullptr;
  return document.FirstChildElement();
}

}  // namespace

// Appends to the list without emptying it; LoadProfiles does the clearing.
void LoadCategoryFile(const std::string& path, CategoryList& categories) {
  tinyxml2::XMLDocument document;
  const tinyxml2::XMLElement* root = DocumentElement(document, path);
  if (!root) return;
  for (const tinyxml2::XMLElement* e = root->FirstChildElement("displaycategory"); e;
       e = e->NextSiblingElement("displaycategory")) {
    auto category = std::make_unique<DisplayCategory>();
    category->id = IntegerAttribute(e, "id");
    category->title = Attribute(e, "title");
    category->iconFile = Attribute(e, "icon") + ".png";
    category->name = Attribute(e, "name");
    categories.push_back(std::move(category));
  }
}

void LoadProfileFile(const std::string& path, ProfileList& profiles) {
  tinyxml2::XMLDocument document;
  const tinyxml2::XMLElement* root = DocumentElement(document, path);
  if (!root) return;
  for (const tinyxml2::XMLElement* e = root->FirstChildElement("EncParamInfo"); e;
       e = e->NextSiblingElement("EncParamInfo")) {
    auto profile = std::make_unique<EncParamInfo>();
    profile->iconFile = Attribute(e, "Icon") + ".png";
    // XML names are case-sensitive, so this odd spelling has to match the data file exactly;
    // otherwise the id would silently become 0.
    profile->categoryId = IntegerAttribute(e, "DisPlayCategoryid");
    profile->profileId = IntegerAttribute(e, "ID");
    const tinyxml2::XMLElement* name = e->FirstChildElement("Name");
    // GetText is null for an empty Name element, and a std::string must not be assigned a null
    // pointer.
    if (name && name->GetText()) profile->name = name->GetText();
    profile->resolution = Attribute(e->FirstChildElement("VEncParam"), "Resolution");
    profile->sampleRate = Attribute(e->FirstChildElement("AEncParam"), "defSampleRate");
    profiles.push_back(std::move(profile));
  }
}

void LoadProfiles(CategoryList& categories, ProfileList& profiles) {
  categories.clear();
  profiles.clear();
  const std::string directory = app::ShippedFilesDirectory();
  // The parts are joined without a separator, so the directory has to end with a slash.
  LoadCategoryFile(directory + kCategoryFile, categories);
  LoadProfileFile(directory + kProfileFile, profiles);
}

DisplayCategory* CategoryById(const CategoryList& categories, int32_t id) {
  for (const auto& category : categories) {
    if (category->id == id) return category.get();
  }
  return nullptr;
}

EncParamInfo* ProfileById(const ProfileList& profiles, int32_t profileId) {
  for (const auto& profile : profiles) {
    if (profile->profileId == profileId) return profile.get();
  }
  return nullptr;
}

std::vector<EncParamInfo*> ProfilesOfCategory(const ProfileList& profiles, int32_t categoryId) {
  std::vector<EncParamInfo*> result;
  for (const auto& profile : profiles) {
    if (profile->categoryId == categoryId) result.push_back(profile.get());
  }
  return result;
}

int TabOfCategory(int32_t categoryId) {
  if (categoryId > 1000 && categoryId < 2000) return kVideoTab;
  if (categoryId > 2000 && categoryId < 3000) return kAudioTab;
  if (categoryId > 3000 && categoryId < 4000) return kDeviceTab;
  // Round thousands such as 2000 end up here, and so do ids below 1000, which CategoriesOfTab
  // lists when given this -1.
  return -1;
}

std::vector<DisplayCategory*> CategoriesOfTab(const CategoryList& categories, int tab) {
  // Tabs 0 to 2 are the chooser's three; any other value means the ids below 1000.
  const int32_t low = (tab >= kVideoTab && tab <= kDeviceTab) ? 1000 * (tab + 1) : 0;
  // Both bounds are excluded below: tab 1 gives low 2000 and high 3000, hence ids 2001 to 2999.
  const int32_t high = low + 1000;
  std::vector<DisplayCategory*> result;
  for (const auto& category : categories) {
    if (category->id > low && category->id < high) result.push_back(category.get());
  }
  return result;
}

std::string DisplayText(const EncParamInfo& profile, const std::function<std::string(const std::string&)>& words) {
  const auto shown = [&](const std::string& text) { return words ? words(text) : text; };
  // Only the name and the resolution go through words; the category title is shown as it stands.
  std::string text = profile.categoryTitle + " - (" + shown(profile.name);
  if (!profile.resolution.empty()) text += ", " + shown(profile.resolution);
  return text + ")";
}

void CopyProfile(const EncParamInfo& from, EncParamInfo& to) { to = from; }

// Reads both files on each call. When nothing matches, picked is left untouched.
bool FindTarget(const std::string& categoryTitle, const std::string& profileName, EncParamInfo& picked) {
  CategoryList categories;
  ProfileList profiles;
  LoadProfiles(categories, profiles);
  for (const auto& profile : profiles) {
    const DisplayCategory* category = CategoryById(categories, profile->categoryId);
    // A profile whose category id is unknown is skipped. Titles are compared per profile, so
    // categories sharing a title are searched together, in profile order.
    if (!category || category->title != categoryTitle) continue;
    if (!profileName.empty() && profile->name != profileName) continue;
    CopyProfile(*profile, picked);
    // Title and tab must follow the copy, which overwrites every field. The copy also lets picked
    // outlive the local lists.
    picked.categoryTitle = category->title;
    picked.tab = TabOfCategory(category->id);
    return true;
  }
  return false;
}

}  // namespace convert
