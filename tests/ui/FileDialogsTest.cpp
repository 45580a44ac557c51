#include "ui/FileDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "app/APPCONFIG.h"
#include "app/CAppMainApp.h"
#include "tests/ui/MainWindowFixture.h"

namespace {

// Plays the user at the next add dialog: notes where it opened and its filters, then
// picks the given file, or cancels when there is none.
class DialogPlayer {
 public:
  explicit DialogPlayer(std::string pick) : pick_(std::move(pick)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      timer_.stop();
      openedAt = dialog->directory().absolutePath().toStdString();
      filters = dialog->nameFilters();
      if (pick_.empty()) {
        dialog->reject();
      } else {
        dialog->selectFile(QString::fromStdString(pick_));
        QMetaObject::invokeMethod(dialog, "accept");
      }
    });
    timer_.start(10);
  }
  std::string openedAt;
  QStringList filters;

 private:
  std::string pick_;
  QTimer timer_;
};

TEST(FileDialogsTest, TheAddDialogOffersTheProfilesExtensionsInEitherCaseThenEveryFile) {
  struct Case {
    std::string language;
    std::string media, all;
  } cases[] = {
      {"", "视频和音频文件", "所有文件"},
      {"English", "Video and audio files", "All files"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    ui_test::MainWindowFixture fixture({.language = c.language, .create = false});
    const QStringList filters = ui::AddFilesFilter().split(";;");
    ASSERT_EQ(filters.size(), 2) << filters.join("|").toStdString();
    EXPECT_TRUE(filters[0].startsWith(QString::fromStdString(c.media) + " (")) << filters[0].toStdString();
    for (const char* pattern : {"*.mp4 *.MP4", "*.mkv *.MKV", "*.mp3 *.MP3", "*.m4r *.M4R"})
      EXPECT_TRUE(filters[0].contains(pattern)) << pattern;
    // Seven device families convert to MP4: still one pair of patterns.
    EXPECT_EQ(filters[0].count("*.mp4"), 1);
    EXPECT_EQ(filters[1], QString::fromStdString(c.all) + " (*)");
  }
}

TEST(FileDialogsTest, TheAddDialogOpensWhereTheLastAddEndedAlsoAfterARestart) {
  ui_test::MainWindowFixture fixture({.create = false});
  const std::string folder = fixture.MediaFolder() + "holiday";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/a.mp4") << "x";
  {
    DialogPlayer player(folder + "/a.mp4");
    EXPECT_EQ(ui::PickFiles(nullptr), std::vector<std::string>{folder + "/a.mp4"});
  }
  // As the next start reads it.
  app::APPCONFIG again(app::kRegistryRoot, "Tovanix");
  EXPECT_EQ(again.Store().ReadText("addfolder"), folder);
  {
    DialogPlayer player("");
    EXPECT_TRUE(ui::PickFiles(nullptr).empty());
    EXPECT_EQ(player.openedAt, folder);
  }
  // A cancelled dialog keeps the folder; one that is gone no longer opens the dialog.
  EXPECT_EQ(app::Settings().addfolder.textValue, folder);
  std::filesystem::remove_all(folder);
  {
    DialogPlayer player("");
    ui::PickFiles(nullptr);
    EXPECT_NE(player.openedAt, folder);
  }
}

}  // namespace
