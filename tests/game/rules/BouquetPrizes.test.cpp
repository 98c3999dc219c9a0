/*
 * Checks that prizes read from an XML file keep the order of the attributes, and that a file
 * without the element, or no file at all, gives an empty list.
 */
#include "game/rules/BouquetPrizes.h"

#include <gtest/gtest.h>

#include "support/FileFixtures.h"

namespace {

using dravo::vindels::BouquetPrizes;

TEST(BouquetPrizes, ReadsEachAttributeOfTheElementAsANamedValue) {
  kite_test::InTempFolder folder;
  ASSERT_TRUE(kite_test::WriteFile("levels.xml", "<root><bouquet_prizes first=\"2.5\" second=\"4\"/></root>\n"));
  const BouquetPrizes prizes("levels.xml");
  // The size is asserted, not just expected, so the test stops here rather than index into a
  // shorter list.
  ASSERT_EQ(prizes.prizes().size(), 2u);
  EXPECT_EQ(prizes.prizes()[0].name, "first");
  EXPECT_FLOAT_EQ(prizes.prizes()[0].value, 2.5f);
  EXPECT_EQ(prizes.prizes()[1].name, "second");
  EXPECT_FLOAT_EQ(prizes.prizes()[1].value, 4.0f);

  ASSERT_TRUE(kite_test::WriteFile("none.xml", "<root><comb_price small=\"1\"/></root>\n"));
  EXPECT_TRUE(BouquetPrizes("none.xml").prizes().empty());
  EXPECT_TRUE(BouquetPrizes("missing.xml").prizes().empty());
  EXPECT_EQ(dravo::vindels::levels_file_path(), "xml/levels.xml");
}

}  // namespace
