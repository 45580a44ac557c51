// Workers that mount the share elsewhere: only whole leading folders are rewritten.
#include "convert/PathMap.h"

#include <gtest/gtest.h>

#include "convert/JobLine.h"

namespace {

TEST(PathMapTest, RewritesLeadingFoldersOnly) {
  convert::PathMap map;
  std::string error;
  ASSERT_TRUE(map.Add("/srv/media=/mnt/media", error)) << error;
  ASSERT_TRUE(map.Add("/srv/media/out/=/scratch/out", error)) << error;  // trailing slashes are the same folder
  struct Case {
    const char* path;
    const char* mapped;
  } cases[] = {
      {"/srv/media/in/a.mkv", "/mnt/media/in/a.mkv"},
      {"/srv/media", "/mnt/media"},
      {"/srv/media/out/a.MP4", "/scratch/out/a.MP4"},  // the longer rule wins
      {"/srv/media2/a.mkv", "/srv/media2/a.mkv"},      // not a component boundary
      {"/srv/medi", "/srv/medi"},
      {"/other/srv/media/a", "/other/srv/media/a"},   // only at the start
  };
  for (const Case& c : cases) EXPECT_EQ(map.Apply(c.path), c.mapped) << c.path;
}

TEST(PathMapTest, RootOnEitherSide) {
  convert::PathMap toRoot, fromRoot;
  std::string error;
  ASSERT_TRUE(toRoot.Add("/share=/", error));
  ASSERT_TRUE(fromRoot.Add("/=/chroot", error));
  EXPECT_EQ(toRoot.Apply("/share/a.mkv"), "/a.mkv");
  EXPECT_EQ(toRoot.Apply("/share"), "/");
  EXPECT_EQ(fromRoot.Apply("/in/a.mkv"), "/chroot/in/a.mkv");
}

TEST(PathMapTest, RulesThatAreNotTwoAbsoluteFoldersAreRefused) {
  for (const char* rule : {"/srv/media", "=/mnt", "/srv=", "srv=/mnt", "/srv=mnt", ""}) {
    convert::PathMap map;
    std::string error;
    EXPECT_FALSE(map.Add(rule, error)) << rule;
    EXPECT_NE(error.find("--path-map"), std::string::npos) << rule;
    EXPECT_TRUE(map.Empty());
  }
}

TEST(PathMapTest, AJobsSourceOutputAndTheirArgumentsMoveTogether) {
  convert::PathMap map;
  std::string error;
  ASSERT_TRUE(map.Add("/srv=/mnt", error));
  convert::JobLine job;
  job.source = "/srv/in/a.mkv";
  job.output = "/srv/out/a.MP4";
  // The converter's own path and an argument that only starts like a path stay as they are.
  job.argv = {"/srv/bin/ffmpeg", "-i", "/srv/in/a.mkv", "-metadata", "/srv/in/a.mkv x", "/srv/out/a.MP4", "-y"};
  map.Apply(job);
  EXPECT_EQ(job.source, "/mnt/in/a.mkv");
  EXPECT_EQ(job.output, "/mnt/out/a.MP4");
  EXPECT_EQ(job.argv, (std::vector<std::string>{"/srv/bin/ffmpeg", "-i", "/mnt/in/a.mkv", "-metadata",
                                                "/srv/in/a.mkv x", "/mnt/out/a.MP4", "-y"}));
}

}  // namespace
