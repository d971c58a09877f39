/*
 * Checks that JSON picture descriptions turn into the right pixels, and that a sprite library
 * hands out those pictures correctly. The Picture tests parse a description, rasterise it straight
 * away and measure the result by its summed alpha or by single pixels, so no reference images are
 * needed. The SpriteLibrary tests follow a description through Define, Find or Get and then
 * image(), where the painting happens, and use directly rasterised pictures as the expected
 * result. Broken descriptions go through both routes and must give the same error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/core/content_error.h"
#include "platform/render/picture.h"
#include "platform/render/sprite.h"

namespace rendertest {
namespace {

using eng::Json;

constexpr double kPi = 3.14159265358979;

// Covered area in pixels: the sum of alpha.
double Coverage(const eng::Image& image) {
    double sum = 0;
    // Pixels are four bytes, RGBA, so alpha sits at indices 3, 7, 11 and so on. A partly covered
    // edge pixel counts as its fraction: alpha 51 adds 0.2.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4)
        sum += image.rgba[i] / 255.0;
    return sum;
}

// The file name given here is what the error test expects back from ContentError::file(), so the
// two must change together.
eng::Picture Make(const std::string& text) {
    return eng::RasterisePicture(Json::parse(text), "test.json");
}

struct CoverageCase {
    const char* name;
    const char* description;
    double area;
    double tolerance;  // fraction of the area
};

TEST(Picture, ShapesCoverTheirArea) {
    // Expected areas come from geometry, not from earlier output. The rounded rectangle loses (4 -
    // pi) * 12 * 12, about 124 of its 4800 pixels, at its corners; a gap of 4 shrinks each
    // 20-pixel cell to 16 by 16.
    const CoverageCase cases[] = {
        {"rect", R"({"name": "a", "size": [40, 30], "shape": "rect"})", 1200, 0.001},
        {"inset rect", R"({"name": "a", "size": [40, 30], "shape": "rect", "inset": 5})", 30 * 20, 0.001},
        {"circle", R"({"name": "a", "size": [64, 64], "shape": "circle"})", kPi * 32 * 32, 0.01},
        {"rounded", R"({"name": "a", "size": [80, 60], "shape": "roundedRect", "radius": 12})",
         80 * 60 - (4 - kPi) * 144, 0.01},
        {"ring", R"({"name": "a", "size": [100, 100], "shape": "circle", "fill": false, "outline": 10})",
         kPi * (50 * 50 - 40 * 40), 0.02},
        {"pentomino",
         R"({"name": "a", "layers": [{"shape": "pentomino", "mask": [".XX", "XX.", ".X."], "cell": 20}]})",
         5 * 400, 0.001},
        {"rounded pentomino",
         R"({"name": "a", "layers": [{"shape": "pentomino", "mask": ["XXX", ".X.", ".X."], "cell": 20, "radius": 6}]})",
         // Eight outer corners of the T are convex; each loses (4 - pi) r^2 / 4.
         5 * 400 - 8 * (4 - kPi) * 36 / 4, 0.01},
        {"separated cells",
         R"({"name": "a", "layers": [{"shape": "pentomino", "mask": ["X", "X", "X", "X", "X"], "cell": 20, "gap": 4}]})",
         5 * 16 * 16, 0.001},
        {"polygon triangle",
         R"({"name": "a", "size": [50, 50], "shape": "polygon", "points": [[0, 0], [1, 0], [0, 1]]})", 1250,
         0.01},
        {"erase hole",
         R"({"name": "a", "size": [64, 64], "layers": [{"shape": "rect"}, {"shape": "circle", "radius": 16, "erase": true}]})",
         64 * 64 - kPi * 256, 0.01},
    };
    for (const CoverageCase& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Picture p = Make(c.description);
        // EXPECT_NEAR wants an absolute margin, so the fraction is scaled by the area: 0.001 of
        // the 1200-pixel rectangle allows 1.2 pixels. Straight edges on whole pixels get the tight
        // fraction, curves and slopes a looser one.
        EXPECT_NEAR(Coverage(p.image), c.area, c.area * c.tolerance);
    }
}

TEST(Picture, IconsAreInsideTheirPictureAndNotEmpty) {
    for (const char* shape : {"star", "heart", "arrow", "cross"}) {
        SCOPED_TRACE(shape);
        eng::Picture p =
            Make(std::string(R"({"name": "a", "size": [64, 64], "inset": 4, "shape": ")") + shape + "\"}");
        double area = Coverage(p.image);
        // The exact area of an icon has no simple formula, so it is only bracketed: above 614
        // pixels, and below the 3136 of the rectangle that the inset leaves.
        EXPECT_GT(area, 64 * 64 * 0.15);
        EXPECT_LT(area, 56 * 56);
        // Nothing outside the inset rectangle.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (x < 3 || y < 3 || x > 60 || y > 60) {
                    // The inset of 4 leaves columns and rows 4 to 59. Those at 3 and 60 are not
                    // checked, which allows one pixel of soft edge. ASSERT stops at the first
                    // stray pixel instead of reporting each one.
                    ASSERT_EQ(p.image.At(x, y)[3], 0) << x << "," << y;
                }
    }
}

TEST(Picture, EdgesAreAntialiasedAndPentominoSeamsStayFull) {
    eng::Picture circle = Make(R"({"name": "a", "size": [64, 64], "shape": "circle"})");
    int partial = 0;
    for (std::size_t i = 3; i < circle.image.rgba.size(); i += 4)
        if (circle.image.rgba[i] > 0 && circle.image.rgba[i] < 255) ++partial;
    // A circle of radius 32 has a circumference of about 201 pixels, so a smooth edge leaves well
    // over 100 partly covered ones, while a hard edge would leave none.
    EXPECT_GT(partial, 100);

    // An outlined piece draws its outline along the piece's edge, not between joined cells.
    eng::Picture piece = Make(R"({"name": "a", "layers": [{"shape": "pentomino", "mask": ["XX"], "cell": 20,
        "color": "#ffffff", "outline": 3, "outlineColor": "#000000"}]})");
    // Column 20 is the first of the second cell, at half height. If each cell were outlined by
    // itself, the 3-pixel black line would cover it; white at full alpha shows the cells joined
    // without a seam.
    const std::uint8_t* seam = piece.image.At(20, 10);
    EXPECT_EQ(seam[0], 255);
    EXPECT_EQ(seam[3], 255);
    // Column 0 lies within the outline on the piece's outer edge, so it must be black and still
    // fully opaque.
    const std::uint8_t* edge = piece.image.At(0, 10);
    EXPECT_EQ(edge[0], 0);
    EXPECT_EQ(edge[3], 255);
}

TEST(Picture, GradientsAndLayersPaintInOrder) {
    eng::Picture p = Make(R"({"name": "a", "size": [10, 100], "layers": [
        {"shape": "rect", "gradient": {"from": "#000000", "to": "#ffffff", "direction": "vertical"}},
        {"shape": "rect", "rect": [0, 0, 10, 10], "color": [1, 0, 0, 0.5]}]})");
    // Rows run from the top: the top is the gradient's end.
    EXPECT_GT(p.image.At(5, 1)[1], 245);
    // Row 50 is about halfway up the gradient, near 0.5 * 255 = 127, and the two bounds bracket
    // that value.
    EXPECT_LT(p.image.At(5, 50)[1], 140);
    EXPECT_GT(p.image.At(5, 50)[1], 115);
    // Half-transparent red over the dark bottom of the gradient.
    const std::uint8_t* bottom = p.image.At(5, 98);
    // The layer's rect starts at the bottom of the picture, so it covers row 98, where the
    // gradient is only about 4. Red becomes roughly 0.5 * 255 + 0.5 * 4 = 129 and green about 2.
    // Painted in the other order, the opaque gradient would hide the red.
    EXPECT_NEAR(bottom[0], 128, 4);
    EXPECT_LT(bottom[1], 6);
    EXPECT_EQ(bottom[3], 255);
}

TEST(Picture, BadDescriptionsNameTheFileAndPlace) {
    struct Case {
        const char* description;
        const char* where;
    };
    // Each place is a path from /sprites through the picture's name to the faulty key, with layers
    // counted from 0. Without a name the path stops at /sprites. In the border case the first and
    // third values add up to 12, more than the picture's 10 pixels.
    const Case cases[] = {
        {R"({"name": "a", "size": [10, 10], "shape": "blob"})", "/sprites/a/shape"},
        {R"({"name": "a", "size": [10, 10], "shape": "rect", "colour": "#ffffff"})", "/sprites/a/colour"},
        {R"({"name": "a", "size": [10, 10], "layers": [{"shape": "rect", "color": "#ff"}]})",
         "/sprites/a/layers/0/color"},
        {R"({"name": "a", "shape": "rect"})", "/sprites/a/size"},
        {R"({"name": "a", "size": [0, 10], "shape": "rect"})", "/sprites/a/size"},
        {R"({"name": "a", "size": [10, 10], "border": [6, 0, 6, 0], "shape": "rect"})", "/sprites/a/border"},
        {R"({"name": "a", "layers": [{"shape": "pentomino", "mask": ["..."]}]})", "/sprites/a/layers/0/mask"},
        {R"({"size": [10, 10], "shape": "rect"})", "/sprites"},
    };
    // The library paints later, but finds the same faults when the picture is described.
    eng::SpriteLibrary library;
    // Both routes sit behind one signature so that they run the same table. The library is shared
    // by all its cases, so a rejected description must not affect the next one.
    const std::function<void(const char*)> entries[] = {
        [](const char* text) { Make(text); },
        [&library](const char* text) { library.Define(Json::parse(text), "test.json"); },
    };
    for (const auto& entry : entries)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.description);
            try {
                entry(c.description);
                // Reached only when nothing was thrown; without it, an accepted bad description
                // would pass unnoticed.
                ADD_FAILURE() << "accepted";
            } catch (const eng::ContentError& e) {
                EXPECT_EQ(e.file(), "test.json");
                EXPECT_EQ(e.where(), c.where);
            }
        }
}

TEST(SpriteLibrary, PaintsWhenThePixelsAreFirstAskedFor) {
    const char* first =
        R"({"name": "P", "size": [40, 20], "layers": [{"shape": "circle", "color": "#ff0000"}]})";
    const char* second =
        R"({"name": "P", "size": [30, 30], "layers": [{"shape": "star", "color": "#00ff00"}]})";
    eng::SpriteLibrary library;
    library.Define(Json::parse(first), "test.json");
    const eng::SpriteAsset* asset = library.Find("P");
    ASSERT_NE(asset, nullptr);
    EXPECT_FALSE(asset->painted());
    // The size comes from the description alone, so asking for it must not trigger the painting;
    // the check after this one confirms that.
    EXPECT_EQ(library.Get("P").pixelSize(), eng::Vec2(40, 20));
    EXPECT_FALSE(asset->painted());
    // The call to image() is what paints. The result must equal the same description rasterised
    // directly.
    EXPECT_EQ(asset->image().rgba, Make(first).image.rgba);
    EXPECT_TRUE(asset->painted());

    // Described again after painting: the new picture is painted, not the old one kept.
    std::uint32_t version = asset->version;
    library.Define(Json::parse(second), "test.json");
    // The pointer found before the second Define is used again here, so redefining must update the
    // asset in place. The version has to grow and the painted state has to be cleared.
    EXPECT_GT(asset->version, version);
    EXPECT_FALSE(asset->painted());
    EXPECT_EQ(asset->image().width, 30);
    EXPECT_EQ(asset->image().rgba, Make(second).image.rgba);
}

TEST(SpriteLibrary, HandlesMadeBeforeTheDescriptionBecomeValid) {
    eng::SpriteLibrary library;
    // Asking for an unknown name gives an invalid handle rather than an error, and the library
    // remembers the name as undefined until a description arrives.
    eng::Sprite early = library.Get("Late");
    EXPECT_FALSE(early.valid());
    EXPECT_EQ(library.Undefined(), std::vector<std::string>{"Late"});
    library.Define(
        Json::parse(R"({"name": "Late", "size": [50, 20], "pixelsPerUnit": 10, "shape": "rect"})"));
    EXPECT_TRUE(early.valid());
    // Size in units is pixels divided by pixelsPerUnit: 50 / 10 = 5 and 20 / 10 = 2.
    EXPECT_FLOAT_EQ(early.size().x, 5);
    EXPECT_FLOAT_EQ(early.size().y, 2);
    EXPECT_TRUE(library.Undefined().empty());
    EXPECT_TRUE(library.Get("Circle").valid());  // built in
}

// Every picture the game ships is described correctly and draws something.
TEST(SpriteLibrary, LoadsEveryContentPicture) {
    eng::SpriteLibrary library;
    int count = library.LoadDirectory(PENTASHOT_SOURCE_CONTENT_DIR "/Sprites");
    // A lower bound, so adding pictures does not break the test, while a wrong or empty directory
    // does.
    EXPECT_GE(count, 40);
    for (const std::string& name : library.Names()) {
        SCOPED_TRACE(name);
        const eng::SpriteAsset* a = library.Find(name);
        ASSERT_NE(a, nullptr);
        EXPECT_GT(Coverage(a->image()), 0);
    }
    for (const char* letter : {"F", "I", "L", "N", "P", "T", "U", "V", "W", "X", "Y", "Z"}) {
        const eng::SpriteAsset* piece = library.Find(std::string("Piece") + letter);
        ASSERT_NE(piece, nullptr) << letter;
        // Five of the 32-pixel cells are covered at their centres.
        int cells = 0;
        // Samples start at 16, half a cell, and step by 32. A piece of 3 by 2 cells gives six
        // samples, of which exactly five must be fully opaque.
        for (int y = 16; y < piece->image().height; y += 32)
            for (int x = 16; x < piece->image().width; x += 32)
                if (piece->image().At(x, y)[3] == 255) ++cells;
        EXPECT_EQ(cells, 5) << letter;
    }
}

}  // namespace
}  // namespace rendertest
