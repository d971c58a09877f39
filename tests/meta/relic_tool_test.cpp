/*
 * Checks that a relic list written as XML reads back with the same entries, and that malformed
 * input is refused with an error text that names the failing element.
 */
#include <gtest/gtest.h>

#include "meta/pentamino_creature_level_xml_manager.h"

namespace ps {
namespace {

TEST(RelicTool, TheListRoundTripsInTheRecordsShape) {
    RelicDatabase database;
    database.list = {{1, 3}, {41, 0}};
    std::string xml = RelicDatabaseXml(database);
    EXPECT_NE(xml.find("<RelicDatabase>"), std::string::npos);
    EXPECT_NE(xml.find("<RelicLevelData>"), std::string::npos);
    EXPECT_NE(xml.find("<relicNum>41</relicNum>"), std::string::npos);
    std::string error;
    // Yields an empty result on failure and puts the reason in error, so the result is asserted
    // before it is used.
    auto back = ParseRelicDatabaseXml(xml, error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->list.size(), 2u);
    EXPECT_EQ(back->list[1].relicNum, 41);
    EXPECT_EQ(back->list[0].relicLevel, 3);

    EXPECT_FALSE(
        ParseRelicDatabaseXml("<RelicDatabase><list><RelicLevelData><relicNum>x</relicNum>"
                              "<relicLevel>1</relicLevel></RelicLevelData></list></RelicDatabase>",
                              error));
    // The path counts records from 0, so [0] is the first.
    EXPECT_EQ(error, "/RelicDatabase/list/RelicLevelData[0]: expected whole numbers");
    EXPECT_FALSE(ParseRelicDatabaseXml("<Other/>", error));
}

}  // namespace
}  // namespace ps
