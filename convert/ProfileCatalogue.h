#pragma once
// The target formats: categories and profiles loaded from the two data files of the
// program's data folder, and the lookups on them. Each consumer loads its own lists.
#include <functional>
#include <string>
#include <vector>

#include "convert/DisplayCategory.h"
#include "convert/EncParamInfo.h"

namespace convert {

inline constexpr const char* kCategoryFile = "data/DisplayCategory.dat";
inline constexpr const char* kProfileFile = "data/EncodeParamInfos.dat";

enum Tab : int { kVideoTab = 0, kAudioTab = 1, kDeviceTab = 2 };

// Empties both lists, then loads the category file into the first and the profile file
// into the second (from the program directory). A file that cannot be read gives an
// empty list.
void LoadProfiles(CategoryList& categories, ProfileList& profiles);
// The same from explicit files.
void LoadCategoryFile(const std::string& path, CategoryList& categories);
void LoadProfileFile(const std::string& path, ProfileList& profiles);

// First in file order, or null.
DisplayCategory* CategoryById(const CategoryList& categories, int32_t id);
EncParamInfo* ProfileById(const ProfileList& profiles, int32_t profileId);
std::vector<EncParamInfo*> ProfilesOfCategory(const ProfileList& profiles, int32_t categoryId);
// Tab 0: ids 1001 to 1999, tab 1: 2001 to 2999, tab 2: 3001 to 3999; any other tab: 1 to 999.
std::vector<DisplayCategory*> CategoriesOfTab(const CategoryList& categories, int tab);

// The tab whose id range holds the category id (bounds excluded), or -1.
int TabOfCategory(int32_t categoryId);

// "MP4 - (High quality, 1280x720)": title, name, and the resolution when there is one.
// words, when given, puts the name and the resolution into the user's language.
std::string DisplayText(const EncParamInfo& profile,
                        const std::function<std::string(const std::string&)>& words = nullptr);

// The first profile of the category with this title (and with this name, when one is
// given), as the chooser hands it over: category title and tab filled in. Loads the
// profile data itself; false when nothing matches.
bool FindTarget(const std::string& categoryTitle, const std::string& profileName, EncParamInfo& picked);

// Copies every field.
void CopyProfile(const EncParamInfo& from, EncParamInfo& to);

}  // namespace convert
