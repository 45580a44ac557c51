/*
 * Checks how category and profile records are read from XML, looked up and turned into text, first
 * on two small documents and last on the data in the source tree. LoadProfiles and FindTarget take
 * no path, so a test writes its files into a TestFolder first and keeps that object alive while it
 * calls them. The lists own their records; the lookups return pointers into them, with nullptr for
 * no match. The expected numbers rest on the order and ids of the records in the two documents, so
 * a change there shifts indexes and results in several tests.
 */
#include "convert/ProfileCatalogue.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/convert/ConvertTestSupport.h"
#include "tests/support/TestFolder.h"

using testing_support::TestFolder;

namespace {

// Ten displaycategory elements and one with another tag that the loader must skip. The ids sit on
// and beside the tab limits: 1000, 2000, 3000 and 4000 belong to no tab, while 1001 and 1999 are
// the two ends of tab 0. MP4 appears twice, in tabs 0 and 2, so a search by title has a choice to
// make.
const char* const kCategories = R"(<?xml version="1.0" encoding="utf-8"?>
<categories>
  <displaycategory id="1000" title="EDGE0" icon="video_mp4"/>
  <displaycategory id="1001" title="MP4" icon="video_mp4"/>
  <displaycategory id="1999" title="MKV" icon="video_mkv"/>
  <displaycategory id="2000" title="EDGE1" icon="audio_mp3"/>
  <displaycategory id="2001" title="MP3" icon="audio_mp3"/>
  <other id="2002" title="IGNORED"/>
  <displaycategory id="3000" title="EDGE2"/>
  <displaycategory id="3001" title="MP4" icon="device_apple"/>
  <displaycategory id="4000" title="EDGE3" icon="x"/>
  <displaycategory id="999" title="LOW" icon="x"/>
  <displaycategory title="NOID"/>
</categories>
)";

// ID 7 is used twice, in categories 1001 and 2001, to show which record a lookup takes. Elements
// and attributes are left out on purpose, down to a wholly empty EncParamInfo, which still counts
// as a record.
const char* const kProfiles = R"(<?xml version="1.0" encoding="utf-8"?>
<profiles>
  <EncParamInfo Icon="video_mp4" DisPlayCategoryid="1001" ID="7">
    <Name>High quality</Name>
    <VEncParam Resolution="1280x720"/>
    <AEncParam defSampleRate="44100"/>
  </EncParamInfo>
  <EncParamInfo Icon="video_mp4" DisPlayCategoryid="1001" ID="8">
    <Name>Same as source</Name>
    <AEncParam defSampleRate="48000"/>
  </EncParamInfo>
  <EncParamInfo DisPlayCategoryid="2001" ID="7">
    <Name>Duplicate id</Name>
    <VEncParam Resolution="Stereo"/>
  </EncParamInfo>
  <EncParamInfo/>
</profiles>
)";

TEST(ProfileCatalogueTest, LoadsRecordsWithDefaultsForMissingParts) {
  TestFolder folder;
  folder.Write(convert::kCategoryFile, kCategories);
  folder.Write(convert::kProfileFile, kProfiles);
  convert::CategoryList categories;
  convert::ProfileList profiles;
  convert::LoadProfiles(categories, profiles);

  // Ten, because the element named other is not a category. ASSERT ends the test on a wrong size,
  // so the indexes below stay inside the list.
  ASSERT_EQ(categories.size(), 10u);
  EXPECT_EQ(categories[1]->id, 1001);
  EXPECT_EQ(categories[1]->title, "MP4");
  EXPECT_EQ(categories[1]->iconFile, "video_mp4.png");
  EXPECT_EQ(categories[5]->iconFile, ".png");  // no icon attribute
  EXPECT_EQ(categories[9]->id, 0);            // no id attribute

  // The empty fourth element is kept as a record with default values, not dropped.
  ASSERT_EQ(profiles.size(), 4u);
  const convert::EncParamInfo& high = *profiles[0];
  EXPECT_EQ(high.iconFile, "video_mp4.png");
  EXPECT_EQ(high.categoryId, 1001);
  EXPECT_EQ(high.profileId, 7);
  EXPECT_EQ(high.name, "High quality");
  EXPECT_EQ(high.resolution, "1280x720");
  EXPECT_EQ(high.sampleRate, "44100");
  EXPECT_EQ(high.categoryTitle, "");  // never read from the file
  EXPECT_EQ(high.tab, 0);

  EXPECT_EQ(profiles[1]->resolution, "");
  EXPECT_EQ(profiles[1]->sampleRate, "48000");
  EXPECT_EQ(profiles[2]->sampleRate, "");
  EXPECT_EQ(profiles[3]->name, "");
  EXPECT_EQ(profiles[3]->iconFile, ".png");
  EXPECT_EQ(profiles[3]->profileId, 0);

  // Loading again replaces the lists instead of adding a second copy.
  convert::LoadProfiles(categories, profiles);
  EXPECT_EQ(categories.size(), 10u);
  EXPECT_EQ(profiles.size(), 4u);
}

TEST(ProfileCatalogueTest, LookupsTabsAndDisplayText) {
  TestFolder folder;
  folder.Write(convert::kCategoryFile, kCategories);
  folder.Write(convert::kProfileFile, kProfiles);
  convert::CategoryList categories;
  convert::ProfileList profiles;
  convert::LoadProfiles(categories, profiles);

  // Checked for null first, since the next line dereferences the result.
  ASSERT_NE(convert::ProfileById(profiles, 7), nullptr);
  EXPECT_EQ(convert::ProfileById(profiles, 7)->name, "High quality");  // the first of two
  // An unknown id gives nullptr, so callers have to test the pointer before they use it.
  EXPECT_EQ(convert::ProfileById(profiles, 99), nullptr);
  EXPECT_EQ(convert::CategoryById(categories, 3001)->iconFile, "device_apple.png");
  EXPECT_EQ(convert::CategoryById(categories, 5), nullptr);
  EXPECT_EQ(convert::ProfilesOfCategory(profiles, 1001).size(), 2u);

  struct TabCase {
    int tab;
    std::vector<std::string> titles;
  } tabs[] = {
      {0, {"MP4", "MKV"}}, {1, {"MP3"}}, {2, {"MP4"}}, {5, {"LOW"}},  // any other tab: ids 1 to 999
  };
  // Titles are compared as whole vectors, so the order counts too: tab 0 must give MP4 (1001)
  // before MKV (1999), as in the file. The record without an id has id 0 and must not turn up in
  // tab 5.
  for (const TabCase& c : tabs) {
    SCOPED_TRACE(c.tab);
    std::vector<std::string> titles;
    for (const convert::DisplayCategory* category : convert::CategoriesOfTab(categories, c.tab)) {
      titles.push_back(category->title);
    }
    EXPECT_EQ(titles, c.titles);
  }
  // The round thousands separate the tabs: 1999 is in tab 0 and 2001 in tab 1, but 2000 gives -1.
  for (int edge : {1000, 2000, 3000, 4000}) EXPECT_EQ(convert::TabOfCategory(edge), -1) << edge;

  convert::EncParamInfo picked;
  // The profile is copied into a separate record, so setting the category title on it leaves the
  // loaded list as it was.
  convert::CopyProfile(*profiles[0], picked);
  picked.categoryTitle = "MP4";
  EXPECT_EQ(convert::DisplayText(picked), "MP4 - (High quality, 1280x720)");
  // This copy also overwrites the title set above with the empty one of the loaded profile, hence
  // the text with nothing before the dash. With no resolution, the comma goes as well.
  convert::CopyProfile(*profiles[1], picked);
  EXPECT_EQ(picked.profileId, 8);
  EXPECT_EQ(convert::DisplayText(picked), " - (Same as source)");
}

TEST(ProfileCatalogueTest, MissingOrMalformedFilesGiveEmptyLists) {
  TestFolder folder;
  convert::CategoryList categories;
  convert::ProfileList profiles;
  // One entry is put in beforehand, so an empty list afterwards proves that a load that finds no
  // files still clears what was there.
  categories.push_back(std::make_unique<convert::DisplayCategory>());
  convert::LoadProfiles(categories, profiles);
  EXPECT_TRUE(categories.empty());
  EXPECT_TRUE(profiles.empty());

  // One file breaks off inside a tag and the other has no content; neither may leave a partly read
  // record behind.
  folder.Write(convert::kCategoryFile, "<categories><displaycategory id=\"1001\"");
  folder.Write(convert::kProfileFile, "");
  convert::LoadProfiles(categories, profiles);
  EXPECT_TRUE(categories.empty());
  EXPECT_TRUE(profiles.empty());
}

// The shipped data must fit the chooser: ids inside the tab ranges, icons the skin has,
// every profile in a known category, one profile id per profile.
TEST(ProfileCatalogueTest, FindTargetPicksByCategoryTitleAndName) {
  TestFolder folder;
  folder.Write(convert::kCategoryFile, kCategories);
  folder.Write(convert::kProfileFile, kProfiles);
  const struct {
    const char* title;
    const char* name;
    bool found;
    int profileId;
    int tab;
  } cases[] = {
      {"MP4", "", true, 7, 0},                // the first profile of the first MP4 category
      {"MP4", "Same as source", true, 8, 0},
      {"MP3", "", true, 7, 1},
      {"MKV", "", false, 0, 0},               // a category without profiles
      {"mp4", "", false, 0, 0},               // titles compare exactly
      {"MP4", "No such profile", false, 0, 0},
  };
  // Profile id 7 alone does not tell the two MP4 and MP3 results apart; the tab does. For MP3 the
  // category is 2001, so the record is the third one and the tab is 1, although the first record
  // with id 7 lies in tab 0.
  for (const auto& c : cases) {
    convert::EncParamInfo picked;
    EXPECT_EQ(convert::FindTarget(c.title, c.name, picked), c.found) << c.title << "/" << c.name;
    // After a failed search the contents of picked are not checked, so callers should go by the
    // return value.
    if (!c.found) continue;
    EXPECT_EQ(picked.profileId, c.profileId) << c.title << "/" << c.name;
    EXPECT_EQ(picked.tab, c.tab);
    EXPECT_EQ(picked.categoryTitle, c.title);
  }
}

TEST(ProfileCatalogueTest, ShippedDataIsConsistent) {
  const std::string data = convert_test::SourceDirectory();
  convert::CategoryList categories;
  convert::ProfileList profiles;
  convert::LoadCategoryFile(data + convert::kCategoryFile, categories);
  convert::LoadProfileFile(data + convert::kProfileFile, profiles);
  ASSERT_FALSE(categories.empty());
  ASSERT_FALSE(profiles.empty());

  // File names are compared with their exact case, so video_F4V.png is accepted and video_f4v.png
  // is not. A new icon in the data needs its name added here.
  std::set<std::string> icons;
  for (const char* name : {"3gp", "audio", "avi", "F4V", "flv", "gif", "M4V", "mkv", "mov", "mp4", "mp42", "mpeg",
                           "MPG", "OGV", "rmvb", "swf", "ts", "vob", "WEBM", "wmv"}) {
    icons.insert(std::string("video_") + name + ".png");
  }
  for (const char* name : {"aac", "ac3", "ape", "flac", "m4a", "m4r", "mp3", "ogg", "wav", "wma"}) {
    icons.insert(std::string("audio_") + name + ".png");
  }
  for (const char* name : {"apple", "huawei", "OPPO", "others", "SAMSUNG", "vivo", "xiaomi"}) {
    icons.insert(std::string("device_") + name + ".png");
  }

  // Filled while the categories are checked and used again for the profiles below, so the category
  // loop has to come first.
  std::set<int> categoryIds;
  for (int tab = 0; tab < 3; ++tab) EXPECT_FALSE(convert::CategoriesOfTab(categories, tab).empty()) << tab;
  for (const auto& category : categories) {
    SCOPED_TRACE(category->title);
    // insert reports false in second when the id is already in the set, which is how a duplicate
    // shows up.
    EXPECT_TRUE(categoryIds.insert(category->id).second);
    EXPECT_GE(convert::TabOfCategory(category->id), 0);
    EXPECT_TRUE(icons.count(category->iconFile)) << category->iconFile;
    EXPECT_FALSE(category->title.empty());
    // A category without profiles would be an empty choice, and FindTarget fails for its title.
    EXPECT_FALSE(convert::ProfilesOfCategory(profiles, category->id).empty());
  }
  std::set<int> profileIds;
  for (const auto& profile : profiles) {
    SCOPED_TRACE(profile->name);
    EXPECT_TRUE(profileIds.insert(profile->profileId).second) << profile->profileId;
    // A profile without an ID attribute loads with id 0, so this also catches a forgotten one.
    EXPECT_GT(profile->profileId, 0);
    EXPECT_TRUE(categoryIds.count(profile->categoryId));
    EXPECT_TRUE(icons.count(profile->iconFile)) << profile->iconFile;
    EXPECT_FALSE(profile->name.empty());
  }
}

}  // namespace
