// The skin package: a zip read from memory, a folder, the archive embedded in the program,
// and the packer that builds it.
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/TestFolder.h"
#include "tests/toolkit/ToolkitTestSupport.h"
#include "ui/toolkit/SkinPackage.h"

using namespace toolkit;

namespace {

// Writes the archive to disk and returns the bytes of the file. The sources refer to the strings
// in files without copying them (the last argument 0 leaves ownership here), so those strings must
// live until zip_close has read them.
std::string MakeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& files) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  for (const auto& [name, bytes] : files) {
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    zip_file_add(archive, name.c_str(), source, 0);
  }
  // libzip writes the archive only here, so reading the file back has to come after it.
  zip_close(archive);
  return testing_support::TestFolder::Read(path);
}

TEST(SkinPackageTest, ZipInMemoryGivesItsFilesByExactName) {
  testing_support::TestFolder folder;
  const std::string bytes = MakeZip(folder.File("a.zip"), {{"main.xml", "<Window/>"}, {"logo.png", std::string(100, 'x')}});
  auto package = SkinPackage::OpenZipMemory(bytes.data(), bytes.size());
  ASSERT_NE(package, nullptr);
  std::string content;
  ASSERT_TRUE(package->Read("main.xml", content));
  EXPECT_EQ(content, "<Window/>");
  ASSERT_TRUE(package->Read("logo.png", content));
  EXPECT_EQ(content.size(), 100u);
  // The entry exists in lower case only; names must match exactly, even where the file system
  // would not care.
  EXPECT_FALSE(package->Read("MAIN.xml", content));
  EXPECT_FALSE(package->Read("missing.xml", content));
  EXPECT_TRUE(package->Contains("main.xml"));
  EXPECT_EQ(package->Names().size(), 2u);

  // Bytes that are no archive give a null package instead of an empty one.
  const std::string garbage = "this is no zip archive";
  EXPECT_EQ(SkinPackage::OpenZipMemory(garbage.data(), garbage.size()), nullptr);
}

// A stored (uncompressed) one-entry zip whose directory claims the given size for it.
std::string StoredZipClaiming(const std::string& path, const std::string& content, uint32_t claimedSize) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  const zip_int64_t index =
      zip_file_add(archive, "main.xml", zip_source_buffer(archive, content.data(), content.size(), 0), 0);
  // Stored without compression, so the entry really holds the 9 bytes of its content and any other
  // claimed size is a plain mismatch.
  zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  zip_close(archive);
  std::string bytes = testing_support::TestFolder::Read(path);
  // These four bytes open a central directory record of a zip. The uncompressed size sits 24 bytes
  // into that record, and with one entry the first match is the right one.
  const size_t central = bytes.find("PK\x01\x02");
  // Zip numbers are little-endian, so the lowest byte goes first: 0xFE000001 is written as 01 00
  // 00 FE.
  for (int i = 0; i < 4; ++i) bytes[central + 24 + i] = static_cast<char>(claimedSize >> (8 * i));
  return bytes;
}

TEST(SkinPackageTest, EntryIsReadOnlyWhenItHoldsTheSizeItClaims) {
  struct Case {
    const char* what;
    uint32_t claimed;
    bool readable;
  };
  // "<Window/>" is 9 bytes long, which makes the first claim true. The largest one stays below
  // 0xFFFFFFFF, the value that the format reserves for pointing to a 64-bit size.
  const Case table[] = {
      {"the truth", 9, true},
      {"more than it holds", 20, false},
      {"4 GB in a tiny archive: refused without allocating it", 0xFE000001u, false},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    testing_support::TestFolder folder;
    const std::string bytes = StoredZipClaiming(folder.File("a.zip"), "<Window/>", c.claimed);
    auto package = SkinPackage::OpenZipMemory(bytes.data(), bytes.size());
    // A false size does not keep the package from opening; the refusal comes when the entry is
    // read.
    ASSERT_NE(package, nullptr);
    // Starts with old text to show that a refused read also empties the output, so a caller cannot
    // go on with the content of an earlier file.
    std::string content = "stale";
    EXPECT_EQ(package->Read("main.xml", content), c.readable);
    EXPECT_EQ(content, c.readable ? "<Window/>" : "");
  }
}

TEST(SkinPackageTest, FolderPackageReadsOnlyFilesDirectlyInside) {
  testing_support::TestFolder folder;
  toolkit_test::WriteFile(folder.File("skin/main.xml"), "layout");
  // This file exists, and so does the one reached through "../skin" below. Both reads therefore
  // fail because of the path in the name and not because a file is missing.
  toolkit_test::WriteFile(folder.File("skin/sub/deep.xml"), "deep");
  auto package = SkinPackage::OpenFolder(folder.File("skin"));
  ASSERT_NE(package, nullptr);
  std::string content;
  EXPECT_TRUE(package->Read("main.xml", content));
  EXPECT_FALSE(package->Read("sub/deep.xml", content));
  EXPECT_FALSE(package->Read("../skin/main.xml", content));
  EXPECT_EQ(SkinPackage::OpenFolder(folder.File("nothere")), nullptr);
}

TEST(SkinPackageTest, ProgramCarriesAReadableZip) {
  const unsigned char* data = nullptr;
  size_t size = 0;
  ASSERT_TRUE(FindEmbeddedResource(kSkinResourceId, data, size));
  EXPECT_NE(SkinPackage::OpenZipMemory(data, size), nullptr);
  EXPECT_FALSE(FindEmbeddedResource(102, data, size));
}

TEST(SkinPackerTest, PacksBothFoldersFlatAndDeflatedAndRewritesOnlyOnChange) {
  testing_support::TestFolder folder;
  // 2000 equal letters shrink well, so the later check that the packed size is below the real one
  // cannot fail by chance.
  toolkit_test::WriteFile(folder.File("src/main.xml"), std::string(2000, 'a'));
  toolkit_test::WriteFile(folder.File("src/CMakeLists.txt"), "not packed");
  toolkit_test::WriteFile(folder.File("src/logo.png"), "from source");
  toolkit_test::WriteFile(folder.File("src/nested/inner.xml"), "not packed either");
  // The same name lies in both folders. The folder given later on the command line wins, so the
  // archive must hold this text.
  toolkit_test::WriteFile(folder.File("gen/logo.png"), "generated");
  const std::string zipPath = folder.File("out/skin.zip");
  std::filesystem::create_directories(folder.File("out"));
  // The last folder does not exist; the packer must skip it and still exit with 0.
  const std::string command = std::string(TOVANIX_SKIN_PACKER) + " " + zipPath + " " + folder.File("src") + " " +
                              folder.File("gen") + " " + folder.File("absent");
  ASSERT_EQ(std::system(command.c_str()), 0);

  int error = 0;
  zip_t* archive = zip_open(zipPath.c_str(), ZIP_RDONLY, &error);
  ASSERT_NE(archive, nullptr);
  // Two entries remain, main.xml and a single logo.png: CMakeLists.txt and the file in the nested
  // folder are left out.
  EXPECT_EQ(zip_get_num_entries(archive, 0), 2);
  zip_stat_t stat;
  ASSERT_EQ(zip_stat(archive, "main.xml", 0, &stat), 0);
  EXPECT_EQ(stat.comp_method, ZIP_CM_DEFLATE);
  EXPECT_LT(stat.comp_size, stat.size);
  EXPECT_LT(zip_name_locate(archive, "CMakeLists.txt", 0), 0);
  // Closes the archive without writing, so the check itself cannot alter the file or its time.
  zip_discard(archive);
  const std::string bytes = testing_support::TestFolder::Read(zipPath);
  auto package = SkinPackage::OpenZipMemory(bytes.data(), bytes.size());
  std::string logo;
  ASSERT_TRUE(package->Read("logo.png", logo));
  EXPECT_EQ(logo, "generated");

  // Unchanged input leaves the archive alone, so nothing that embeds it rebuilds.
  const auto stamp = std::filesystem::last_write_time(zipPath);
  // The time is set back by an hour so that a rewrite shows even where file times are coarse. An
  // unchanged run must leave it there, and a run with changed input must move it.
  std::filesystem::last_write_time(zipPath, stamp - std::chrono::hours(1));
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(std::filesystem::last_write_time(zipPath), stamp - std::chrono::hours(1));
  toolkit_test::WriteFile(folder.File("src/main.xml"), "changed");
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_NE(std::filesystem::last_write_time(zipPath), stamp - std::chrono::hours(1));
}

}  // namespace
