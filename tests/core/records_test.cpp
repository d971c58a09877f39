/*
 * Writes a record to JSON and XML text, reads it back and checks that the values survive, then
 * checks the errors for bad XML. Entry and the Reward items nested in it list their members in a
 * static fields table, which gives the names used in the text. Sample supplies values that are
 * easy to lose on the way, and ExpectSame compares them after each round trip. The last test
 * expects a ContentError that says what is wrong and, in most cases, in which file and at which
 * path.
 */
#include "platform/core/records.h"

#include <gtest/gtest.h>

#include <cmath>

namespace coretest {
namespace {

struct Reward {
    int coins = 0;
    std::string name;
    static constexpr auto fields =
        std::tuple{eng::Field{"coins", &Reward::coins}, eng::Field{"name", &Reward::name}};
};

struct Entry {
    int NumberOfLevels = 0;
    float scale = 1;
    bool canBeActivated = false;
    std::string label;
    eng::Vec3 spot;
    std::vector<Reward> rewards;
    std::vector<int> steps;
    static constexpr auto fields = std::tuple{eng::Field{"NumberOfLevels", &Entry::NumberOfLevels},
                                              eng::Field{"scale", &Entry::scale},
                                              eng::Field{"canBeActivated", &Entry::canBeActivated},
                                              eng::Field{"label", &Entry::label},
                                              eng::Field{"spot", &Entry::spot},
                                              eng::Field{"rewards", &Entry::rewards},
                                              eng::Field{"steps", &Entry::steps}};
};

Entry Sample() {
    Entry e;
    e.NumberOfLevels = 12;
    e.scale = 0.1f;
    e.canBeActivated = true;
    e.label = "42";  // text that looks like a number stays text
    // Negative zero, a very small value and one close to the largest float, to catch text that
    // drops the sign or digits.
    e.spot = {-0.f, 1e-30f, 3.4e38f};
    // The angle brackets and the ampersand have to be escaped in XML and come back unchanged.
    e.rewards = {{100, "coins"}, {2, "<hearts> & more"}};
    e.steps = {};
    return e;
}

void ExpectSame(const Entry& a, const Entry& b) {
    EXPECT_EQ(a.NumberOfLevels, b.NumberOfLevels);
    EXPECT_EQ(a.scale, b.scale);
    EXPECT_EQ(a.canBeActivated, b.canBeActivated);
    EXPECT_EQ(a.label, b.label);
    EXPECT_EQ(a.spot, b.spot);
    // -0.f == 0.f is true, so the comparison above cannot see a lost sign; signbit can.
    EXPECT_TRUE(std::signbit(b.spot.x));
    // Asserted, because the lines below index into the list and must not run when it is too short.
    ASSERT_EQ(b.rewards.size(), a.rewards.size());
    EXPECT_EQ(b.rewards[1].name, a.rewards[1].name);
    EXPECT_EQ(b.rewards[0].coins, 100);
    EXPECT_TRUE(b.steps.empty());
}

TEST(Records, RoundTripThroughJsonAndXml) {
    Entry e = Sample();
    Entry fromJson;
    eng::RecordFromJson(eng::RecordToJson(e), fromJson, "entry.json");
    ExpectSame(e, fromJson);

    std::string xml = eng::RecordToXml(e, "DataBase");
    // 0.1f is not exactly 0.1 and widened to double would print as 0.10000000149..., so this
    // checks that the writer picks the shortest text that reads back as the same float.
    EXPECT_NE(xml.find("<scale>0.1</scale>"), std::string::npos) << "shortest round-trip text: " << xml;
    Entry fromXml;
    eng::RecordFromXml(xml, fromXml, "entry.xml", "DataBase");
    ExpectSame(e, fromXml);
}

TEST(Records, BadXmlNamesTheFileAndThePlace) {
    Entry e;
    struct Case {
        const char* text;
        const char* message;
    };
    for (const Case& c : {
             Case{"<DataBase><scale>1", "entry.xml: /: not well-formed XML"},
             Case{"<Other/>", "expected the element <DataBase>"},
             Case{"<DataBase><scale>wide</scale></DataBase>",
                  "entry.xml: /scale: expected a number, found \"wide\""},
             Case{"<DataBase><colour>1</colour></DataBase>", "entry.xml: /colour: unknown field 'colour'"},
             Case{"<DataBase><canBeActivated>yes</canBeActivated></DataBase>",
                  "/canBeActivated: expected true or false"},
         }) {
        try {
            eng::RecordFromXml(c.text, e, "entry.xml", "DataBase");
            // Reached only when the bad text was accepted without an exception.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const eng::ContentError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace coretest
