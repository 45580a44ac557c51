/*
 * Checks the product's names and addresses and the rotation of its announcements. The addresses
 * are derived from one base, which an optional vendor file can replace, and they are ready once
 * the object is built.
 */
#include "app/ProductIdentity.h"

#include <gtest/gtest.h>

#include "tests/support/TestFolder.h"

TEST(ProductIdentityTest, DefaultsUseTheReservedVendorHost) {
  testing_support::TestFolder folder;
  app::ProductIdentity identity;
  EXPECT_EQ(identity.productName, "Tovanix");
  EXPECT_EQ(identity.baseAddress, "http://updates.tovanix.invalid/");
  EXPECT_EQ(identity.updateFeedAddress, "http://updates.tovanix.invalid/update/quarvel.xml");
  EXPECT_EQ(identity.fallbackUpdateFeedAddress, identity.updateFeedAddress);
  EXPECT_EQ(identity.helpPageAddress, "http://updates.tovanix.invalid/help/quarvel.html");
  EXPECT_EQ(identity.feed.helpAddress, identity.helpPageAddress);
  EXPECT_EQ(identity.feed.homeAddress, identity.baseAddress);
  EXPECT_EQ(identity.feed.forumAddress, identity.baseAddress);
  EXPECT_EQ(identity.newVersionFlag, 0);
}

TEST(ProductIdentityTest, VendorFileSetsHostAndBase) {
  testing_support::TestFolder folder;
  // Written before the object is built, as the settings are checked straight after construction.
  // The base has no closing slash here and must get one, so that the feed's path can be appended
  // to it.
  folder.Write("data/vendor.ini", "host=127.0.0.1\nbase=http://127.0.0.1:8123/site\n");
  app::ProductIdentity identity;
  EXPECT_EQ(identity.vendorHostName, "127.0.0.1");
  EXPECT_EQ(identity.baseAddress, "http://127.0.0.1:8123/site/");
  EXPECT_EQ(identity.updateFeedAddress, "http://127.0.0.1:8123/site/update/quarvel.xml");
}

TEST(ProductIdentityTest, NextAnnouncementRotation) {
  testing_support::TestFolder folder;
  app::ProductIdentity identity;
  // An empty list gives a pair of empty strings.
  EXPECT_EQ(identity.NextAnnouncement(), std::make_pair(std::string(), std::string()));

  identity.announcements = {{"one", "u1"}};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(identity.NextAnnouncement().first, "one");

  app::ProductIdentity three;
  three.announcements = {{"a", "1"}, {"b", "2"}, {"c", "3"}};
  std::string order;
  // The position moves on before an entry is taken, so the first call gives the second entry: b,
  // c, then round to a, b, c.
  for (int i = 0; i < 5; ++i) order += three.NextAnnouncement().first;
  EXPECT_EQ(order, "bcabc");
}
