/*
 * Builds small program trees in a temporary folder and checks where the program looks for shipped
 * files, helper programs and scripts, and where it writes. An installed copy has usr/bin beside
 * usr/share/tovanix; a portable one keeps everything in its own folder. Installed() and Portable()
 * also make their tree the current program directory, so the last one called counts until a test
 * sets it again. The fixture points the XDG state and data variables into the temporary folder,
 * which keeps the tests away from the real user's files.
 */
#include "app/ProgramLayout.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/PathHelpers.h"
#include "tests/support/TestFolder.h"

using testing_support::TestFolder;
namespace fs = std::filesystem;

namespace {

// Environment variables set for one test and put back afterwards.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    // The old value is copied because setenv may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    // A variable that was unset is removed again, not left empty; had_ tells the two apart.
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object. The callers here pass literals.
  const char* name_;
  std::string old_;
  bool had_ = false;
};

// The variables are declared after folder because their values are made from it. They are also
// destroyed first, so the environment is restored before the folder object goes.
class ProgramLayoutTest : public ::testing::Test {
 protected:
  ProgramLayoutTest()
      : state_("XDG_STATE_HOME", folder.File("home/state")), data_("XDG_DATA_HOME", folder.File("home/data")) {}

  // <folder>/usr/bin/ as the program folder of an installed copy with its shipped files.
  std::string Installed() {
    folder.Write("usr/share/tovanix/data/script.xml", "<script name=\"standard\" desc=\"d\" ver=\"1\"/>\n");
    folder.Write("usr/share/tovanix/data/standard.txt", "function getparam() end");
    folder.Write("usr/share/tovanix/data/EncodeParamInfos.dat", "profiles");
    fs::create_directories(folder.File("usr/share/tovanix/lang"));
    fs::create_directories(folder.File("usr/bin"));
    app::SetProgramDirectoryForTesting(folder.File("usr/bin/"));
    return folder.File("usr/bin/");
  }
  std::string Portable() {
    // The data folder beside the program is what an assembled portable copy looks like.
    fs::create_directories(folder.File("dist/data"));
    app::SetProgramDirectoryForTesting(folder.File("dist/"));
    return folder.File("dist/");
  }
  static void MakeProgram(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    FILE* file = std::fopen(path.c_str(), "w");
    std::fputs("#!/bin/sh\n", file);
    std::fclose(file);
    // fopen creates a file without execute permission, so it is added here for the file to count
    // as a program.
    fs::permissions(path, fs::perms::owner_all);
  }

  TestFolder folder;
  ScopedVariable state_;
  ScopedVariable data_;
};

TEST_F(ProgramLayoutTest, EachLayoutFindsItsShippedFilesAndWhereItWrites) {
  struct Case {
    const char* layout;
    std::string program;
    bool installed;
    std::string shipped, state, userFiles;
  };
  // The trees are all built before the loop, and each builder changes the program directory, so
  // the loop sets it anew for every case.
  const std::string portable = Portable();
  // A bare folder (what most tests use) counts as a portable folder.
  fs::create_directories(folder.File("bare"));
  const std::string bare = folder.File("bare/");
  const std::string installed = Installed();
  const Case cases[] = {
      {"portable", portable, false, portable, portable, portable},
      {"bare", bare, false, bare, bare, bare},
      {"installed", installed, true, folder.File("usr/share/tovanix/"), folder.File("home/state/tovanix/"),
       folder.File("home/data/tovanix/")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    app::SetProgramDirectoryForTesting(c.program);
    EXPECT_EQ(app::RunsFromInstalledCopy(), c.installed);
    // These folders are all writable, so keeping files beside the program is just the opposite of
    // being installed. The read-only folder has its own test below.
    EXPECT_EQ(app::KeepsFilesBesideProgram(), !c.installed);
    EXPECT_EQ(app::ShippedFilesDirectory(), c.shipped);
    EXPECT_EQ(app::StateDirectory(), c.state);
    EXPECT_EQ(app::UserFilesDirectory(), c.userFiles);
  }
  // The per-user folders exist once asked for: the log and crash reports go straight in.
  EXPECT_TRUE(fs::is_directory(folder.File("home/state/tovanix")));
  EXPECT_TRUE(fs::is_directory(folder.File("home/data/tovanix")));
}

TEST_F(ProgramLayoutTest, OutputsGoToTheDesktopsVideosFolderElseHomeNeverTheProgramFolder) {
  ScopedVariable home("HOME", folder.File("user"));
  ScopedVariable config("XDG_CONFIG_HOME", folder.File("user/.config"));
  // The cases set and unset this variable directly; this object is here to put the original value
  // back at the end.
  ScopedVariable videos("XDG_VIDEOS_DIR", "");
  fs::create_directories(folder.File("user/Videos"));
  fs::create_directories(folder.File("user/Filme"));
  fs::create_directories(folder.File("media"));
  struct Case {
    const char* what;
    std::string userDirs;  // user-dirs.dirs; empty: no file
    std::string environment;  // XDG_VIDEOS_DIR; empty: unset
    std::string output;
  } cases[] = {
      {"named below home", "XDG_VIDEOS_DIR=\"$HOME/Filme\"\n", "", folder.File("user/Filme/")},
      {"named absolute, among other entries",
       "# written by xdg-user-dirs-update\nXDG_MUSIC_DIR=\"$HOME/Music\"\n  XDG_VIDEOS_DIR=\"" + folder.File("media") +
           "\"\n",
       "", folder.File("media/")},
      {"the file wins over the environment", "XDG_VIDEOS_DIR=\"$HOME/Filme\"\n", folder.File("media"),
       folder.File("user/Filme/")},
      {"only the environment", "", folder.File("user/Videos"), folder.File("user/Videos/")},
      {"home itself means none", "XDG_VIDEOS_DIR=\"$HOME/\"\n", "", folder.File("user/")},
      {"a folder that is gone", "XDG_VIDEOS_DIR=\"$HOME/Gone\"\n", "", folder.File("user/")},
      {"unquoted is no entry", "XDG_VIDEOS_DIR=$HOME/Filme\n", "", folder.File("user/")},
      {"nothing named", "", "", folder.File("user/")},
  };
  // Both layouts must give the same answers, which shows that the program's own folder plays no
  // part in the choice.
  for (const std::string& program : {Portable(), Installed()}) {
    app::SetProgramDirectoryForTesting(program);
    for (const Case& c : cases) {
      SCOPED_TRACE(program + ": " + c.what);
      // Removes the previous case's file; otherwise the cases that want no file would still find
      // its entry.
      fs::remove(folder.File("user/.config/user-dirs.dirs"));
      if (!c.userDirs.empty()) folder.Write("user/.config/user-dirs.dirs", c.userDirs);
      if (c.environment.empty()) unsetenv("XDG_VIDEOS_DIR");
      else setenv("XDG_VIDEOS_DIR", c.environment.c_str(), 1);
      EXPECT_EQ(app::DefaultOutputFolder(), c.output);
    }
  }
}

TEST_F(ProgramLayoutTest, DataBesideTheProgramWinsOverAShareFolder) {
  // An assembled folder that happens to sit in bin/ of a prefix stays a folder of its own.
  const std::string program = Installed();
  // The share folder of the same prefix still exists, so this one folder alone turns the copy into
  // a portable one.
  fs::create_directories(program + "data");
  EXPECT_FALSE(app::RunsFromInstalledCopy());
  EXPECT_EQ(app::ShippedFilesDirectory(), program);
}

TEST_F(ProgramLayoutTest, AReadOnlyFolderOfItsOwnWritesToTheUsersFolders) {
  // Permission bits do not stop root from writing, so the folder would not be read-only for it.
  if (geteuid() == 0) GTEST_SKIP() << "root may write any folder";
  const std::string program = Portable();
  // Files can still be found and read in the folder, but none can be created. Shipped files
  // therefore stay there while the state moves to the user's folder.
  fs::permissions(program, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(app::KeepsFilesBesideProgram());
  EXPECT_EQ(app::ShippedFilesDirectory(), program);
  EXPECT_EQ(app::StateDirectory(), folder.File("home/state/tovanix/"));
  // Write permission is needed again to delete what is inside when the test folder is cleaned up.
  fs::permissions(program, fs::perms::owner_all);
}

TEST_F(ProgramLayoutTest, ConverterBesideTheProgramElseOnPathForAnInstalledCopy) {
  MakeProgram(folder.File("path/ffmpeg"));
  fs::create_directories(folder.File("path/empty"));
  fs::create_directories(folder.File("dir/ffmpeg"));  // a folder of that name is no program
  struct Case {
    const char* what;
    bool installed;
    bool beside;
    std::string path;
    std::string expected;
  };
  const std::string installed = Installed();
  const std::string portable = Portable();
  // The first case walks a PATH of three entries: "relative" holds no converter, in "dir" the name
  // belongs to a folder, and "path" has the real program. When none is found the answer is still
  // the place beside the program. A portable copy gets that place even with a converter on PATH.
  const Case cases[] = {
      {"installed, converter on PATH", true, false, "relative:" + folder.File("dir") + ":" + folder.File("path"),
       folder.File("path/ffmpeg")},
      {"installed, converter beside it", true, true, folder.File("path"), installed + "ffmpeg"},
      {"installed, none anywhere", true, false, folder.File("path/empty"), installed + "ffmpeg"},
      {"own folder without one: it is reported missing", false, false, folder.File("path"), portable + "ffmpeg"},
      {"own folder with one", false, true, folder.File("path"), portable + "ffmpeg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string program = c.installed ? installed : portable;
    app::SetProgramDirectoryForTesting(program);
    // Clears what an earlier case with the same program folder left; removing a missing file is no
    // error.
    fs::remove(program + "ffmpeg");
    if (c.beside) MakeProgram(program + "ffmpeg");
    // Lives for one pass of the loop, so every case starts from the original PATH.
    ScopedVariable path("PATH", c.path);
    EXPECT_EQ(app::ConverterProgram(), c.expected);
  }
}

TEST_F(ProgramLayoutTest, ProbeServiceBesideTheProgramElseInLibexecForAnInstalledCopy) {
  const std::string installed = Installed();
  const std::string portable = Portable();
  // libexec sits beside bin under the same prefix, so it is found relative to the program.
  const std::string libexec = folder.File("usr/libexec/tovanix/tovanix-probe");
  // Unlike the converter, a missing probe service gives an empty string and not the path where it
  // would be.
  struct Case {
    const char* what;
    std::string program;
    bool beside;
    bool inLibexec;
    std::string expected;
  } cases[] = {
      {"installed", installed, false, true, libexec},
      {"installed, one beside it wins", installed, true, true, installed + "tovanix-probe"},
      {"installed without one: none", installed, false, false, ""},
      {"own folder", portable, true, false, portable + "tovanix-probe"},
      {"own folder ignores libexec", portable, false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app::SetProgramDirectoryForTesting(c.program);
    // Both places are emptied first, so each case has exactly the programs its two flags ask for.
    fs::remove(c.program + "tovanix-probe");
    fs::remove(libexec);
    if (c.beside) MakeProgram(c.program + "tovanix-probe");
    if (c.inLibexec) MakeProgram(libexec);
    EXPECT_EQ(app::ProbeServiceProgram(), c.expected);
  }
}

TEST_F(ProgramLayoutTest, FirstUseCopiesTheShippedScriptsOnceAndWritably) {
  const std::string program = Installed();
  const std::string shipped = folder.File("usr/share/tovanix/data/");
  // Shipped files are often read-only for the user. The copies must not take that over, or a later
  // change to a script would fail; the check on owner_write below covers this.
  for (const char* name : {"script.xml", "standard.txt"}) fs::permissions(shipped + name, fs::perms::owner_read);
  fs::permissions(shipped, fs::perms::owner_read | fs::perms::owner_exec);

  std::string error;
  ASSERT_TRUE(app::SeedUserScripts(error)) << error;
  const std::string user = folder.File("home/data/tovanix/data/");
  EXPECT_EQ(TestFolder::Read(user + "script.xml"), TestFolder::Read(shipped + "script.xml"));
  EXPECT_EQ(TestFolder::Read(user + "standard.txt"), TestFolder::Read(shipped + "standard.txt"));
  EXPECT_FALSE(fs::exists(user + "EncodeParamInfos.dat"));  // profiles are read where shipped
  EXPECT_TRUE((fs::status(user + "standard.txt").permissions() & fs::perms::owner_write) != fs::perms::none);

  // A catalogue of the user's own (after a download) is never replaced by the shipped one.
  folder.Write("home/data/tovanix/data/script.xml", "downloaded");
  // The second call succeeds without copying, since the user already has a catalogue.
  ASSERT_TRUE(app::SeedUserScripts(error)) << error;
  EXPECT_EQ(TestFolder::Read(user + "script.xml"), "downloaded");
  // Makes the folder writable again so that its files can be deleted with the test folder.
  fs::permissions(shipped, fs::perms::owner_all);
}

TEST_F(ProgramLayoutTest, APortableFolderIsNeverSeededAndAnUnwritableHomeIsReported) {
  Portable();
  std::string error;
  // Having nothing to seed counts as success, and no data folder may appear in the user's home.
  EXPECT_TRUE(app::SeedUserScripts(error));
  EXPECT_FALSE(fs::exists(folder.File("home/data/tovanix/data")));

  Installed();
  // A plain file where the folder belongs makes creating it fail for any user, even root, which a
  // permission bit would not.
  folder.Write("home/data/tovanix/data", "a file where the folder should be");
  EXPECT_FALSE(app::SeedUserScripts(error));
  // The message has to name the path, so the user can tell which place could not be written.
  EXPECT_NE(error.find("home/data/tovanix/data"), std::string::npos) << error;
}

}  // namespace
