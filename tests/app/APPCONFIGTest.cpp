/*
 * Checks how settings are loaded, corrected and written back. Most tests store a value through one
 * APPCONFIG object, load it with a second one and compare both the loaded value and the ini file
 * on disk. The fixture fixes the locale and the home folder, since the default language and output
 * folder depend on them. The rectangle rule at the end is a plain function and needs no store.
 */
#include "app/APPCONFIG.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <thread>

#include "app/CAppMainApp.h"
#include "tests/support/TestFolder.h"

namespace {

// Gives each test a folder of its own that doubles as the home folder.
class APPCONFIGTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // LC_ALL and LC_MESSAGES outrank LANG, so they must be gone for the LANG value to decide the
    // language.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "en_US.UTF-8", 1);
    // With no videos folder named, outputs default to the home folder: this one.
    if (const char* home = std::getenv("HOME")) oldHome_ = home;
    setenv("HOME", folder.Path().c_str(), 1);
    unsetenv("XDG_VIDEOS_DIR");
  }
  // Runs before the folder member is destroyed, so HOME does not point at a removed folder
  // afterwards.
  void TearDown() override { setenv("HOME", oldHome_.c_str(), 1); }
  // What the store file holds for a key, bypassing our code.
  QVariant Stored(const std::string& key) {
    QSettings raw(QString::fromStdString(folder.File("config/Local AppWizard-Generated Applications/Tovanix.ini")),
                  QSettings::IniFormat);
    return raw.value(QString::fromStdString("main/" + key));
  }
  QStringList StoredKeys() {
    QSettings raw(QString::fromStdString(folder.File("config/Local AppWizard-Generated Applications/Tovanix.ini")),
                  QSettings::IniFormat);
    raw.beginGroup("main");
    return raw.childKeys();
  }
  testing_support::TestFolder folder;
  std::string oldHome_ = "/";
};

}  // namespace

// The other defaults, such as maxthread 3 and firstuse 1, live in memory only; the store gains
// just the two keys.
TEST_F(APPCONFIGTest, FirstRunWritesOnlyOutputFolderAndLanguage) {
  app::APPCONFIG config(app::kRegistryRoot, "Tovanix");
  config.LoadSettings();
  EXPECT_EQ(config.savepath.textValue, folder.Path());
  EXPECT_EQ(config.language.textValue, "English");
  EXPECT_EQ(config.firstuse.intValue, 1);
  EXPECT_EQ(config.maxthread.intValue, 3);
  EXPECT_EQ(config.topmost.intValue, 0);
  EXPECT_EQ(config.GetCatTabIndex(), 0);
  EXPECT_EQ(config.dataDirectory, folder.Path() + "data/");
  QStringList keys = StoredKeys();
  // Sorted so that the comparison does not depend on the order in which the store lists its keys.
  keys.sort();
  EXPECT_EQ(keys, QStringList({"language", "savepath"}));
}

// A folder that exists gains a final slash if it lacks one; anything else becomes the home folder,
// here the test folder itself.
TEST_F(APPCONFIGTest, OutputFolderIsNormalisedOrReplaced) {
  std::filesystem::create_directories(folder.File("out"));
  folder.Write("notes.txt", "a file");
  struct Case {
    std::string stored;
    std::string loaded;
    bool rewritten;
  } cases[] = {
      {folder.Path() + "out", folder.Path() + "out/", true},
      {folder.Path() + "out/", folder.Path() + "out/", false},
      {folder.Path() + "deleted/", folder.Path(), true},
      // Relative to wherever the program happens to start: no folder the user chose.
      {"out/", folder.Path(), true},
      {folder.Path() + "notes.txt", folder.Path(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    {
      // The inner scope ends the writer before a second object loads the same store.
      app::APPCONFIG writer(app::kRegistryRoot, "Tovanix");
      writer.SetTextAndSave(writer.savepath, c.stored);
    }
    const std::string storeFile = folder.File("config/Local AppWizard-Generated Applications/Tovanix.ini");
    app::APPCONFIG config(app::kRegistryRoot, "Tovanix");
    // Stores the language beforehand, so that a missing one gives LoadSettings no cause to write;
    // a changed file time then points to the corrected output folder.
    config.SetTextAndSave(config.language, "English");
    const auto modifiedBefore = std::filesystem::last_write_time(storeFile);
    config.LoadSettings();
    EXPECT_EQ(config.savepath.textValue, c.loaded);
    EXPECT_EQ(Stored("savepath").toString().toStdString(), c.loaded);
    // A path already in its final form must leave the file untouched.
    EXPECT_EQ(std::filesystem::last_write_time(storeFile) != modifiedBefore, c.rewritten);
  }
}

// A stored worker count the machine cannot take counts as the nearest sensible one; 0
// keeps its meaning (convert nothing).
TEST_F(APPCONFIGTest, WorkerCountsOutsideWhatTheMachineTakesAreBounded) {
  // hardware_concurrency may return 0, so at least one processor is assumed. With 8 of them the
  // limit is 32: 32 stays, while 33 and 200000 load as 32.
  const int most = 4 * static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  struct Case {
    int stored;
    int loaded;
  } cases[] = {{-1, 3}, {-200000, 3}, {0, 0}, {1, 1}, {most, most}, {most + 1, most}, {200000, most}};
  // Negative counts load as 3, the same value a first run gets, and not as the lower bound.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    {
      app::APPCONFIG writer(app::kRegistryRoot, "Tovanix");
      // The field is set directly, so the out-of-range number is what Save is given.
      writer.maxthread.intValue = c.stored;
      writer.Save(writer.maxthread);
    }
    app::APPCONFIG config(app::kRegistryRoot, "Tovanix");
    config.LoadSettings();
    EXPECT_EQ(config.maxthread.intValue, c.loaded);
  }
}

// Covers both ways in: a negative number already stored is corrected by LoadSettings, and one
// passed to SetCategoryValue is corrected before it is stored.
TEST_F(APPCONFIGTest, NegativeCategoryValuesReadAsZeroAndAreStored) {
  {
    app::APPCONFIG writer(app::kRegistryRoot, "Tovanix");
    writer.catleftindex.intValue = -5;
    writer.Save(writer.catleftindex);
    // A valid neighbour, to show that correcting one value leaves the others alone.
    writer.maxthread.intValue = 1;
    writer.Save(writer.maxthread);
  }
  app::APPCONFIG config(app::kRegistryRoot, "Tovanix");
  config.LoadSettings();
  EXPECT_EQ(config.GetCatLeftIndex(), 0);
  // The correction must reach the file too, not only the loaded object.
  EXPECT_EQ(Stored("catleftindex").toInt(), 0);
  EXPECT_EQ(config.maxthread.intValue, 1);

  config.SetCategoryValue(config.catrightindex, -3);
  EXPECT_EQ(Stored("catrightindex").toInt(), 0);
  config.SetCategoryValue(config.catrightindex, 7);
  EXPECT_EQ(config.GetCatRightIndex(true), 7);
}

// The four numbers are edges, so the first case is 140 - 100 = 40 wide and fails, while 50 by 50
// passes. The upper limit is exclusive: 1920 wide on a 1920 screen fails and 1919 passes.
TEST(StoredRectangleTest, SizeRule) {
  struct Case {
    int l, t, r, b;
    bool usable;
  } cases[] = {
      {100, 100, 140, 400, false},  // 40 wide
      {100, 100, 150, 150, true},   // exactly 50 by 50
      {0, 0, 1920, 500, false},     // as wide as the screen
      {0, 0, 1919, 1079, true},
      {500, 500, 400, 900, false},  // negative width
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::StoredRectangleUsable(c.l, c.t, c.r, c.b, 1920, 1080), c.usable) << c.l << "," << c.t << "," << c.r << "," << c.b;
  }
}
