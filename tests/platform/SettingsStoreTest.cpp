/*
 * Writes settings through one store and reads them back, often through a second store with the
 * same names and so the same ini file. Also covers fallbacks, text conversion from the ANSI code
 * page, and writers on several threads.
 */
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/CodePage.h"
#include "tests/support/TestFolder.h"

TEST(SettingsStoreTest, ReadsBackWhatWasWrittenAndFallsBack) {
  testing_support::TestFolder folder;
  platform::SettingsStore store("Root Name", "Tovanix");
  EXPECT_EQ(store.FilePath(), folder.File("config/Root Name/Tovanix.ini"));
  EXPECT_EQ(store.ReadInt("maxthread", 3), 3);
  EXPECT_EQ(store.ReadText("savepath"), "");

  store.WriteInt("maxthread", -7);
  store.WriteText("savepath", "/home/u/Videos/中文/");
  store.WriteText("language", "English");
  platform::SettingsStore again("Root Name", "Tovanix");
  EXPECT_EQ(again.ReadInt("maxthread", 3), -7);
  EXPECT_EQ(again.ReadText("savepath"), "/home/u/Videos/中文/");
  EXPECT_EQ(again.ReadText("language"), "English");

  // A text where a number is expected reads as the fallback.
  store.WriteText("topmost", "yes");
  // The second store was created before this write, so it must pick up changes made later through
  // another store.
  EXPECT_EQ(again.ReadInt("topmost", 0), 0);
}

TEST(SettingsStoreTest, GbkTextsAreStoredAsUtf8) {
  testing_support::TestFolder folder;
  platform::SetAnsiCodePageForTesting("GBK");
  platform::SettingsStore store("R", "T");
  store.WriteText("language", "\xBC\xF2\xCC\xE5\xD6\xD0\xCE\xC4");  // 简体中文
  EXPECT_EQ(store.ReadText("language"), "\xBC\xF2\xCC\xE5\xD6\xD0\xCE\xC4");
  platform::SetAnsiCodePageForTesting("");
  // Looks at the file itself, past the store's conversion: the text is UTF-8 there, although the
  // store took and returned GBK bytes.
  EXPECT_NE(testing_support::TestFolder::Read(store.FilePath()).find("简体中文"), std::string::npos);
}

TEST(SettingsStoreTest, ConcurrentWritersKeepEveryKey) {
  testing_support::TestFolder folder;
  platform::SettingsStore store("R", "T");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&store, t] {
      for (int i = 0; i < 10; ++i) store.WriteInt("key" + std::to_string(t) + "_" + std::to_string(i), i);
    });
  }
  for (auto& th : threads) th.join();
  platform::SettingsStore again("R", "T");
  for (int t = 0; t < 4; ++t) {
    // The fallback -1 lies outside the written values 0 to 9, so a key lost when two writers
    // overlap cannot pass as stored.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(again.ReadInt("key" + std::to_string(t) + "_" + std::to_string(i), -1), i);
  }
}
