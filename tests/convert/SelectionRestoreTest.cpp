/*
 * Runs the restore of a saved selection against small catalogue files and settings written by the
 * test. For each saved tab, category and profile it starts the restore thread, waits for it, and
 * compares the one type-select message with what the catalogue holds. The settings are shared with
 * the rest of the program, so they are dropped before and after.
 */
#include "convert/SelectionRestore.h"

#include <gtest/gtest.h>

#include "app/APPCONFIG.h"
#include "app/Messages.h"
#include "convert/ProfileCatalogue.h"
#include "tests/convert/ConvertTestSupport.h"
#include "tests/support/TestFolder.h"

using testing_support::TestFolder;

namespace {

const char* const kCategories =
    "<c><displaycategory id=\"1001\" title=\"MP4\" icon=\"video_mp4\"/>"
    "<displaycategory id=\"2001\" title=\"MP3\" icon=\"audio_mp3\"/></c>";
// Both profiles carry id 5 but belong to different categories. The case with the unknown category
// 77 still expects "First", so a profile is found by its id alone, in file order.
const char* const kProfiles =
    "<p><EncParamInfo DisPlayCategoryid=\"2001\" ID=\"5\"><Name>First</Name><VEncParam Resolution=\"Stereo\"/></EncParamInfo>"
    "<EncParamInfo DisPlayCategoryid=\"1001\" ID=\"5\"><Name>Second</Name></EncParamInfo></p>";

TEST(SelectionRestoreTest, SendsTheSavedChoiceAsTypeSelect) {
  TestFolder folder;
  folder.Write(convert::kCategoryFile, kCategories);
  folder.Write(convert::kProfileFile, kProfiles);
  app::DestroySettings();
  app::APPCONFIG& settings = app::Settings();
  settings.LoadSettings();

  struct Case {
    int tab, category, profile;
    std::string title, name, resolution, display;
  } cases[] = {
      {1, 2001, 5, "MP3", "First", "Stereo", "MP3 - (First, Stereo)"},  // the first of two with id 5
      {2, 1001, 9, "MP4", "", "", "MP4 - ()"},                          // saved profile gone
      {0, 77, 5, "", "First", "Stereo", " - (First, Stereo)"},           // saved category gone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    settings.SetCategoryValue(settings.cattabindex, c.tab);
    settings.SetCategoryValue(settings.catleftindex, c.category);
    settings.SetCategoryValue(settings.catrightindex, c.profile);

    convert_test::RecordingTarget target;
    std::string title, display;
    convert::EncParamInfo copy;
    // Both parameters carry pointers, so what they point to is copied while the message is being
    // delivered and only the copies are compared later.
    target.onMessage = [&](uint32_t message, intptr_t wParam, intptr_t lParam) {
      if (message != app::kMsgTypeSelect) return;
      title = reinterpret_cast<const char*>(wParam);
      copy = *reinterpret_cast<const convert::EncParamInfo*>(lParam);
    };
    std::thread restore = convert::StartSelectionRestore(target);
    // The thread has to end before the first assertion: a failed ASSERT leaves the function, and
    // destroying a std::thread that is still joinable terminates the program. It also reports to
    // target, which lives only for this round.
    restore.join();
    ASSERT_EQ(target.CountOf(app::kMsgTypeSelect), 1);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(copy.categoryTitle, c.title);
    EXPECT_EQ(copy.tab, c.tab);
    EXPECT_EQ(copy.name, c.name);
    EXPECT_EQ(copy.resolution, c.resolution);
    EXPECT_EQ(convert::DisplayText(copy), c.display);
  }
  app::DestroySettings();
}

}  // namespace
