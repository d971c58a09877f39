/*
 * Tests the text form of a wave without a scene or files on disk. It starts with the parts, the
 * conversion of floats to and from text and the stripping of "(Clone)", then goes on to whole
 * documents. Good records pass through WriteSnapshotXml and back through ReadSnapshotXml, while
 * bad documents are pieced together by Entry and Cube and must give an exact first problem line.
 * The reader returns either a record or a list of problems, and a refused file yields no entries.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "field/snapshot.h"

namespace ps {
namespace {

// Floats are compared by their bits because == regards 0 and -0 as equal, and a lost sign would go
// unnoticed.
std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// Writing and reading must be exact inverses for finite values, or a wave would drift a little
// each time it is loaded and saved.
TEST(SnapshotFloat, EveryFiniteFloatReadsBackBitForBit) {
    // Picked for the edges of the type: signed zeros, the smallest subnormals, both sides of
    // FLT_MIN and the largest values. 16777217 is 2^24 + 1, which a float cannot hold, so the
    // constant is already rounded when the test begins.
    const float chosen[] = {0.f,
                            -0.f,
                            1.f,
                            -1.f,
                            0.1f,
                            1.f / 3.f,
                            0.38268343f,
                            123456.789f,
                            16777217.f,
                            1e10f,
                            -1e-10f,
                            std::numeric_limits<float>::denorm_min(),
                            -std::numeric_limits<float>::denorm_min(),
                            FLT_MIN,
                            std::nextafter(FLT_MIN, 0.f),
                            FLT_MAX,
                            -FLT_MAX,
                            FLT_EPSILON};
    for (float f : chosen) {
        std::string text = FormatFloat(f);
        std::optional<float> back = ParseFloat(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(Bits(*back), Bits(f)) << text;
    }
    // The fixed seed makes each run try the same values, so a failure can be repeated.
    std::mt19937 random(20261223);
    int checked = 0;
    while (checked < 200000) {
        // Reinterpreting 32 random bits spreads the samples over the exponents, including very
        // small and very large numbers, which a uniform range of values would hardly reach.
        float f = std::bit_cast<float>(std::uint32_t(random()));
        // Patterns with the highest exponent are infinities or NaN, 1 in 256 of the total. They
        // are passed over without being counted, so 200000 finite values are really checked.
        if (!std::isfinite(f)) continue;
        ++checked;
        std::string text = FormatFloat(f);
        std::optional<float> back = ParseFloat(text);
        // The optional is tested first, so it is not dereferenced when parsing failed.
        ASSERT_TRUE(back && Bits(*back) == Bits(f)) << text;
    }
}

// The shortest text that still identifies the float is wanted: 0.1f is really about 0.10000000149,
// yet "0.1" leads back to it. The special values use the XML Schema spellings INF, -INF and NaN.
TEST(SnapshotFloat, WritesTheShortestTextInTheSchemaForm) {
    EXPECT_EQ(FormatFloat(0.1f), "0.1");
    EXPECT_EQ(FormatFloat(-0.f), "-0");
    EXPECT_EQ(FormatFloat(2.5f), "2.5");
    EXPECT_EQ(FormatFloat(1e10f), "1e+10");
    EXPECT_EQ(FormatFloat(HUGE_VALF), "INF");
    EXPECT_EQ(FormatFloat(-HUGE_VALF), "-INF");
    EXPECT_EQ(FormatFloat(std::nanf("")), "NaN");
}

// The accepted form allows surrounding white space, a plus sign, leading zeros and a missing digit
// on one side of the point.
TEST(SnapshotFloat, ReadsOnlyTheSchemaForm) {
    const std::pair<const char*, float> good[] = {
        {"1", 1.f},   {" 2.5\n", 2.5f},   {"+3", 3.f},         {"-.5", -0.5f},
        {"5.", 5.f},  {"1e3", 1000.f},    {"1E-3", 1e-3f},     {"007", 7.f},
        {"-0", -0.f}, {"INF", HUGE_VALF}, {"+INF", HUGE_VALF}, {"-INF", -HUGE_VALF}};
    for (auto [text, value] : good) {
        std::optional<float> f = ParseFloat(text);
        ASSERT_TRUE(f) << text;
        // Comparing bits makes sure that "-0" keeps its sign.
        EXPECT_EQ(Bits(*f), Bits(value)) << text;
    }
    // NaN equals nothing, itself included, so it is tested apart. The fallback 0 makes the check
    // fail if the text is refused.
    EXPECT_TRUE(std::isnan(ParseFloat("NaN").value_or(0)));
    // The refused texts include other spellings of infinity and NaN, hexadecimal, a decimal comma
    // and unfinished exponents. 1e40 is refused instead of becoming infinity, since a float ends
    // near 3.4e38.
    for (const char* bad : {"",  " ",   "abc",   "1,5", "0x10", "inf",   "nan", "Infinity", "1e",  "e5",
                            ".", "--1", "1.2.3", "1 2", "1e40", "-1e40", "1f",  "+-1",      "1e+", "NAN"})
        EXPECT_FALSE(ParseFloat(bad)) << "'" << bad << "'";
}

// The text is gone through once and the result is not searched again. In "A(Clo(Clone)ne)" the
// inner suffix is removed, and the "(Clone)" formed by the remaining parts stays.
TEST(StripCloneTest, TakesOutEveryOccurrence) {
    const std::pair<const char*, const char*> cases[] = {{"RedBlock(Clone)", "RedBlock"},
                                                         {"GoldPiggy(Clone)(Clone)", "GoldPiggy"},
                                                         {"A(Clone)B(Clone)C", "ABC"},
                                                         {"(Clone)", ""},
                                                         {"Plain", "Plain"},
                                                         {"Half(Clone", "Half(Clone"},
                                                         {"A(Clo(Clone)ne)", "A(Clone)"}};
    for (auto [name, stripped] : cases)
        EXPECT_EQ(StripClone(name), stripped) << name;
}

// Values that are easily damaged on the way through XML: markup characters, quotes and a non-ASCII
// letter, leading and trailing spaces, a tag of one space, a negative zero and coordinates exactly
// at the permitted limits. The rotations have length 1, as the reader refuses or corrects others.
BuildingInfo SampleWave() {
    BuildingInfo info;
    info.cubeList = {{"RedBlock", {-1.5f, 2.f, 0.f}, {0.f, 0.f, 0.38268343f, 0.9238795f}, "RedSquare"},
                     {"Coin1", {0.1f, -0.f, 1e-7f}, {}, "Coin"},
                     {"Gold & <Piggy> \"é\"",
                      {kMaxSnapshotCoordinate, -kMaxSnapshotCoordinate, 3.f},
                      {1.f, 0.f, 0.f, 0.f},
                      "Gold"},
                     {" spaced ", {}, {}, " "}};
    return info;
}

// Fixes the written text to the byte, including element order, two-space indentation and the final
// newline. A change here alters what saved files look like.
TEST(SnapshotXml, WritesTheRecordForm) {
    BuildingInfo info;
    info.cubeList = {{"RedBlock", {-1.5f, 0.1f, 0.f}, {0.f, 0.f, 0.38268343f, 0.9238795f}, "RedSquare"}};
    EXPECT_EQ(WriteSnapshotXml(info),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<BuildingInfo>\n"
              "  <cubeList>\n"
              "    <CubeInfo>\n"
              "      <prefabName>RedBlock</prefabName>\n"
              "      <position>\n"
              "        <x>-1.5</x>\n"
              "        <y>0.1</y>\n"
              "        <z>0</z>\n"
              "      </position>\n"
              "      <rotation>\n"
              "        <x>0</x>\n"
              "        <y>0</y>\n"
              "        <z>0.38268343</z>\n"
              "        <w>0.9238795</w>\n"
              "      </rotation>\n"
              "      <tag>RedSquare</tag>\n"
              "    </CubeInfo>\n"
              "  </cubeList>\n"
              "</BuildingInfo>\n");
}

TEST(SnapshotXml, WhatIsWrittenReadsBackEqual) {
    BuildingInfo info = SampleWave();
    // Written and read in memory; the file name given is only used in problem lines.
    SnapshotReadResult read = ReadSnapshotXml(WriteSnapshotXml(info), "wave.xml");
    ASSERT_TRUE(read.ok()) << read.problems.front().Text();
    EXPECT_EQ(read.info, info);
    // The record comparison above cannot be relied on for the sign of zero, since == on floats
    // ignores it.
    EXPECT_EQ(Bits(read.info.cubeList[1].position.y), Bits(-0.f));

    // An empty list must come back as a valid record without entries, not as a missing <cubeList>.
    SnapshotReadResult empty = ReadSnapshotXml(WriteSnapshotXml(BuildingInfo{}), "empty.xml");
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty.info.cubeList.empty());
}

TEST(SnapshotXml, IgnoresAttributesUnknownElementsAndOrder) {
    // Mixes harmless differences: namespaces and other attributes, a comment, unknown elements,
    // changed order, padded numbers and CDATA. The nested eulerAngles has its own x, y and z,
    // which must not be taken for second components of the rotation.
    const char* text = R"(<?xml version="1.0" encoding="utf-8"?>
<!-- written by another tool -->
<BuildingInfo xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">
  <version>3</version>
  <cubeList count="2">
    <CubeInfo id="1">
      <tag>BlueSquare</tag>
      <rotation>
        <w>1</w><z>0</z><y>0</y><x>0</x>
        <eulerAngles><x>0</x><y>0</y><z>0</z></eulerAngles>
      </rotation>
      <position unit="m"><z>0</z><x> 1.25 </x><y>-2</y></position>
      <prefabName>BlueBlock(Clone)</prefabName>
      <colour>blue</colour>
    </CubeInfo>
    <Comment>not an entry</Comment>
    <CubeInfo><prefabName><![CDATA[Cannon]]></prefabName><position><x>0</x><y>0</y><z>0</z></position>
      <rotation><x>0</x><y>0</y><z>0</z><w>1</w></rotation><tag>Enemy</tag></CubeInfo>
  </cubeList>
</BuildingInfo>)";
    SnapshotReadResult read = ReadSnapshotXml(text, "other.xml");
    ASSERT_TRUE(read.ok()) << read.problems.front().Text();
    // The <Comment> element inside the list is not counted as an entry.
    ASSERT_EQ(read.info.cubeList.size(), 2u);
    // The reader leaves "(Clone)" in the name and trims the white space around 1.25.
    EXPECT_EQ(read.info.cubeList[0],
              (CubeInfo{"BlueBlock(Clone)", {1.25f, -2.f, 0.f}, {0, 0, 0, 1}, "BlueSquare"}));
    EXPECT_EQ(read.info.cubeList[1].prefabName, "Cannon");
}

// A document to be refused and the problem line it must give.
struct BadFile {
    const char* name;
    std::string text;
    std::string problem;  // the whole first problem line
};

// Wraps the inside of a single CubeInfo in the elements around it, so that a case shows only the
// part that is wrong.
std::string Entry(const std::string& inside) {
    return "<BuildingInfo><cubeList><CubeInfo>" + inside + "</CubeInfo></cubeList></BuildingInfo>";
}
const std::string kPosition = "<position><x>0</x><y>0</y><z>0</z></position>";
const std::string kRotation = "<rotation><x>0</x><y>0</y><z>0</z><w>1</w></rotation>";
// The arguments are inserted as they are, without escaping, so a case can put in raw bytes,
// character references or a malformed position. The defaults are valid, which leaves the changed
// part as the sole cause of a refusal.
std::string Cube(const std::string& name, const std::string& tag, const std::string& position = kPosition,
                 const std::string& rotation = kRotation) {
    return "<prefabName>" + name + "</prefabName>" + position + rotation + "<tag>" + tag + "</tag>";
}

class BadSnapshotTest : public ::testing::TestWithParam<BadFile> {};

// The first line is compared in full, with file, entry number and element path. Control characters
// and invalid bytes are shown as '?', which keeps them out of the log.
TEST_P(BadSnapshotTest, IsRefusedWithALineNamingTheFileAndTheEntry) {
    SnapshotReadResult read = ReadSnapshotXml(GetParam().text, "savefile9.xml");
    ASSERT_FALSE(read.ok());
    EXPECT_TRUE(read.info.cubeList.empty()) << "nothing of a bad file is kept";
    EXPECT_EQ(read.problems.front().Text(), GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadSnapshotTest,
    ::testing::Values(
        BadFile{"Empty", "", "savefile9.xml: line 1: not well-formed XML: No document element found"},
        BadFile{"Truncated", "<?xml version=\"1.0\"?>\n<BuildingInfo>\n  <cubeList>\n    <CubeInfo>",
                "savefile9.xml: line 4: not well-formed XML: Start-end tags mismatch"},
        BadFile{"Mismatched", "<BuildingInfo><cubeList></BuildingInfo>",
                "savefile9.xml: line 1: not well-formed XML: Start-end tags mismatch"},
        BadFile{"TwoRoots", "<BuildingInfo><cubeList/></BuildingInfo><BuildingInfo/>",
                "savefile9.xml: not well-formed XML: more than one root element"},
        BadFile{"WrongRoot", "<Wave><cubeList/></Wave>",
                "savefile9.xml: the root element is <Wave>, expected <BuildingInfo>"},
        BadFile{"NoList", "<BuildingInfo/>", "savefile9.xml: BuildingInfo: missing <cubeList>"},
        BadFile{"TwoLists", "<BuildingInfo><cubeList/><cubeList/></BuildingInfo>",
                "savefile9.xml: BuildingInfo: more than one <cubeList>"},
        BadFile{"NoTag", Entry("<prefabName>RedBlock</prefabName>" + kPosition + kRotation),
                "savefile9.xml: CubeInfo 1: missing <tag>"},
        BadFile{"TwoNames", Entry(Cube("A", "Gold") + "<prefabName>B</prefabName>"),
                "savefile9.xml: CubeInfo 1: more than one <prefabName>"},
        BadFile{"NoW", Entry(Cube("A", "Gold", kPosition, "<rotation><x>0</x><y>0</y><z>0</z></rotation>")),
                "savefile9.xml: CubeInfo 1/rotation: missing <w>"},
        BadFile{"NotAFloat", Entry(Cube("A", "Gold", "<position><x>abc</x><y>0</y><z>0</z></position>")),
                "savefile9.xml: CubeInfo 1/position/x: not a float: 'abc'"},
        BadFile{"Comma", Entry(Cube("A", "Gold", "<position><x>0</x><y>1,5</y><z>0</z></position>")),
                "savefile9.xml: CubeInfo 1/position/y: not a float: '1,5'"},
        BadFile{
            "NotFinite",
            Entry(Cube("A", "Gold", kPosition, "<rotation><x>NaN</x><y>0</y><z>0</z><w>1</w></rotation>")),
            "savefile9.xml: CubeInfo 1/rotation/x: not a finite number: 'NaN'"},
        BadFile{"ZeroRotation",
                Entry(Cube("A", "Gold", kPosition, "<rotation><x>0</x><y>0</y><z>0</z><w>0</w></rotation>")),
                "savefile9.xml: CubeInfo 1/rotation: is zero, not a rotation"},
        BadFile{"LongRotation",
                Entry(Cube("A", "Gold", kPosition, "<rotation><x>0</x><y>0</y><z>0</z><w>2</w></rotation>")),
                "savefile9.xml: CubeInfo 1/rotation: has length 2, not a rotation (a quaternion of length 1)"},
        BadFile{"PythagoreanRotation",
                Entry(Cube("A", "Gold", kPosition, "<rotation><x>3</x><y>4</y><z>0</z><w>0</w></rotation>")),
                "savefile9.xml: CubeInfo 1/rotation: has length 5, not a rotation (a quaternion of length 1)"},
        BadFile{"Infinite", Entry(Cube("A", "Gold", "<position><x>0</x><y>0</y><z>-INF</z></position>")),
                "savefile9.xml: CubeInfo 1/position/z: not a finite number: '-INF'"},
        BadFile{"ControlCharacter", Entry(Cube("Red&#1;Block", "RedSquare")),
                "savefile9.xml: CubeInfo 1/prefabName: 'Red?Block' contains a control character"},
        BadFile{"NewlineInTag", Entry(Cube("RedBlock", "Red\nSquare")),
                "savefile9.xml: CubeInfo 1/tag: 'Red?Square' contains a control character"},
        BadFile{"BrokenUtf8", Entry(Cube("Red\xC3(", "RedSquare")),
                "savefile9.xml: CubeInfo 1/prefabName: 'Red?(' is not valid UTF-8"},
        BadFile{"OverlongUtf8", Entry(Cube("\xC0\xAF", "RedSquare")),
                "savefile9.xml: CubeInfo 1/prefabName: '?"
                "?' is not valid UTF-8"},
        BadFile{"FarOutside", Entry(Cube("A", "Gold", "<position><x>0</x><y>-100.5</y><z>0</z></position>")),
                "savefile9.xml: CubeInfo 1/position/y: -100.5 is outside -100 to 100"},
        // pugixml's own replacement would cut the text short at U+0000 and give "Red".
        BadFile{"NulReference", Entry(Cube("RedBlock", "Red&#0;Square")),
                "savefile9.xml: CubeInfo 1/tag: a character reference to U+0000, which XML text cannot hold"},
        BadFile{"NulHexReference", Entry(Cube("Red&#x000;Block", "RedSquare")),
                "savefile9.xml: CubeInfo 1/prefabName: a character reference to U+0000, which XML text "
                "cannot hold"},
        BadFile{
            "NulInAFloat", Entry(Cube("A", "Gold", "<position><x>1&#0;5</x><y>0</y><z>0</z></position>")),
            "savefile9.xml: CubeInfo 1/position/x: a character reference to U+0000, which XML text cannot "
            "hold"},
        BadFile{"UnknownEntity", Entry(Cube("Red&nbsp;Block", "RedSquare")),
                "savefile9.xml: CubeInfo 1/prefabName: an unknown entity reference"},
        BadFile{"LongName", Entry(Cube(std::string(1 << 20, 'A'), "Gold")),
                "savefile9.xml: CubeInfo 1/prefabName: '" + std::string(40, 'A') +
                    "... (1048576 bytes)' is longer than 200 bytes"},
        BadFile{"TooManyEntries",
                [] {
                    std::string text = "<BuildingInfo><cubeList>";
                    // The <= adds one entry beyond the limit, 10001 in total. The entries are
                    // empty and would each be faulty too, so the count has to be checked before
                    // the entries for this to be the first problem.
                    for (std::size_t i = 0; i <= kMaxSnapshotEntries; ++i)
                        text += "<CubeInfo/>";
                    return text + "</cubeList></BuildingInfo>";
                }(),
                "savefile9.xml: BuildingInfo/cubeList: 10001 entries, more than the 10000 a wave may have"},
        BadFile{"TooLong",
                "<BuildingInfo><cubeList/></BuildingInfo><!--" + std::string(kMaxSnapshotBytes, ' ') + "-->",
                "savefile9.xml: is 4194351 bytes long, more than the 4194304 a snapshot file may have"},
        BadFile{"SecondEntry",
                "<BuildingInfo><cubeList><CubeInfo>" + Cube("A", "Gold") + "</CubeInfo><CubeInfo>" +
                    Cube("B", "Gold", "<position><x>1</x><z>0</z></position>") +
                    "</CubeInfo></cubeList></BuildingInfo>",
                "savefile9.xml: CubeInfo 2/position: missing <y>"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SnapshotXml, CharacterAndEntityReferencesAreReplaced) {
    // Both number forms and the five named entities are used: &#x20; is a space, &#233; is é and
    // &#83; is S, so "Blue&#83;quare" has to become BlueSquare.
    SnapshotReadResult read =
        ReadSnapshotXml(Entry(Cube("Gold&#x20;&lt;&#233;&gt;&amp;&quot;&apos;", "Blue&#83;quare")), "w.xml");
    ASSERT_TRUE(read.ok()) << read.problems.front().Text();
    EXPECT_EQ(read.info.cubeList[0].prefabName, "Gold <\u00e9>&\"'");
    EXPECT_EQ(read.info.cubeList[0].tag, "BlueSquare");
}

// A rotation of another length than one would scale the object and the children of its template: the
// rounding of a saved rotation is put right.
TEST(SnapshotXml, NearlyUnitRotationsAreReadOfUnitLength) {
    // What is saved, and what must be read in its place.
    struct Case {
        eng::Quat saved, read;
    };
    // The first length is 1.0004 and the second about 1.00034, close enough to 1 to be scaled
    // back, whereas a length of 2 is refused elsewhere in these tests. The third is already a unit
    // rotation and must stay as it is.
    for (const Case& c : {Case{{0, 0, 0, 1.0004f}, eng::Quat::identity()},
                          Case{{0, 0, 0.70735f, 0.70735f}, {0, 0, 0.70710677f, 0.70710677f}},
                          Case{{0.f, 0.f, 0.38268343f, 0.9238795f}, {0.f, 0.f, 0.38268343f, 0.9238795f}}}) {
        BuildingInfo info;
        info.cubeList = {{"A", {}, c.saved, "Gold"}};
        SnapshotReadResult read = ReadSnapshotXml(WriteSnapshotXml(info), "w.xml");
        ASSERT_TRUE(read.ok()) << read.problems.front().Text();
        const eng::Quat& q = read.info.cubeList[0].rotation;
        // The tolerance is far smaller than the error put in: 0.70735 differs from 0.70710677 by
        // about 0.00024, so a rotation left unscaled would fail here.
        EXPECT_NEAR(q.x, c.read.x, 1e-6f);
        EXPECT_NEAR(q.y, c.read.y, 1e-6f);
        EXPECT_NEAR(q.z, c.read.z, 1e-6f);
        EXPECT_NEAR(q.w, c.read.w, 1e-6f);
    }
}

// Reading goes on after a bad entry so that an author sees several problems at once, but the list
// is capped to keep a thoroughly broken file from flooding the log.
TEST(SnapshotXml, ReportsEveryBadEntryUpToALimit) {
    std::string text = "<BuildingInfo><cubeList>";
    for (int i = 0; i < 50; ++i)
        text +=
            "<CubeInfo>" + Cube("A", "Gold", "<position><x>?</x><y>0</y><z>0</z></position>") + "</CubeInfo>";
    text += "</cubeList></BuildingInfo>";
    SnapshotReadResult read = ReadSnapshotXml(text, "big.xml");
    // Fifty entries with one fault each give 20 detailed problems and one closing line for the
    // other 30.
    ASSERT_EQ(read.problems.size(), 21u);
    // Index 19 is the twentieth problem, and as each entry has one fault it belongs to entry 20.
    EXPECT_EQ(read.problems[19].entry, "CubeInfo 20/position/x");
    EXPECT_EQ(read.problems[20].Text(), "big.xml: 30 more problems");
}

}  // namespace
}  // namespace ps
