// Our FreeType text against SDL_ttf's, which drew the game's text before: the same DejaVu files, the
// game's own labels, at the sizes, weights, wrap widths and alignments it uses. SDL_ttf draws the
// reference here in the test run, so no picture is kept in the repository.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/font_cache.h"
#include "platform/render/text_layout.h"

namespace {
// The reference opens these two files by absolute path, so they must be installed where the tests
// run. The comparisons hold only while the font cache draws from the same faces.
constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Labels the game shows: buttons, counters with leading zeros, prices, timers, messages that wrap, and
// pairs the font kerns ("Tr", "Wa").
const std::vector<std::string> kLabels = {
    "CASH OUT",
    "001",
    "0123456789",
    "+5 moves!",
    "1 of each power-up - 300 coins",
    "Come back in 23:59:07 to more Withdrawal",
    "No video right now. Try again in a moment.",
    "Offline: 3 win(s) waiting to be claimed",
    "*You can withdraw 200 sats in a day.",
    "A new level every day, four relic pieces for a win.",
    "ADVERTISEMENT: Watch to the end for your reward",
    "Level\n12",
    "Sound On\nMusic Off\n\nSymbols Off",
    "   ",
    "jump",
    "",
    // A save folder's path, as the save warning shows it: letters that reach above the ascent.
    "Progress is not being saved: /home/Zoë Ångström/.local/share",
};
const std::vector<int> kSizes = {9, 14, 18, 22, 24, 28, 36, 48, 72};

// What SDL_ttf opened, closed when the suite ends.
class SdlTtf {
  public:
    SdlTtf() { ok_ = TTF_Init() == 0; }
    ~SdlTtf() {
        // Fonts have to be closed before TTF_Quit shuts the library down, so the order in this
        // destructor matters.
        for (auto& [key, font] : fonts_)
            TTF_CloseFont(font);
        if (ok_) TTF_Quit();
    }
    TTF_Font* Get(int size, bool bold) {
        // Indexing adds a null entry for a new size and weight, which the next line fills. A font
        // that failed to open stays null and is tried again on the next call. The map keeps
        // ownership, so callers must not close what they get.
        auto& font = fonts_[{size, bold}];
        if (font == nullptr) font = TTF_OpenFont(bold ? kBold : kRegular, size);
        return font;
    }

  private:
    bool ok_ = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
};

// Owns one rendered surface and frees it on leaving scope; copying is forbidden because two owners
// would free it twice. A null surface may be held, since SDL_FreeSurface ignores null, but its
// pixels must not be read.
struct Surface {
    explicit Surface(SDL_Surface* surface) : s(surface) {}
    ~Surface() { SDL_FreeSurface(s); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    int Alpha(int x, int y) const {
        // The pitch counts bytes, so the row offset is added to a byte pointer before the cast to
        // 32-bit pixels.
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        // Alpha is the top byte of the pixel: 0x80FFFFFF gives 128.
        return int(row[x] >> 24);
    }
    SDL_Surface* s;
};

struct Difference {
    int largest = 0, pixels = 0;
};

// Walks the size of the first surface only, so the caller must have checked that both are equally
// large. Only alpha is compared, because the glyph shapes are held there.
Difference Compare(const Surface& a, const Surface& b) {
    Difference d;
    for (int y = 0; y < a.s->h; ++y)
        for (int x = 0; x < a.s->w; ++x) {
            // Alpha returns int, so the subtraction can go below zero without wrapping around.
            const int delta = std::abs(a.Alpha(x, y) - b.Alpha(x, y));
            d.largest = std::max(d.largest, delta);
            d.pixels += delta != 0 ? 1 : 0;
        }
    return d;
}

std::string Case(const std::string& label, int size, bool bold) {
    return "\"" + label + "\" at " + std::to_string(size) + (bold ? " bold" : "");
}

class TextMatchTest : public ::testing::Test {
  protected:
    // The reference lives for the whole suite, so SDL_ttf starts once and its fonts stay open from
    // test to test. The cache under test is an ordinary member and starts empty in each test.
    static void SetUpTestSuite() { reference = new SdlTtf(); }
    static void TearDownTestSuite() {
        delete reference;
        reference = nullptr;
    }
    static SdlTtf* reference;
    eng::FontCache ours;
};
SdlTtf* TextMatchTest::reference = nullptr;

TEST(FontFaceTest, NamesTheFileItCannotOpen) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    // Two different failures: a path that does not exist, and a file that exists but holds JSON
    // instead of a font. Both must return null and name the path in the error.
    for (const char* path :
         {"/nonexistent/DejaVuSans.ttf", PENTASHOT_SOURCE_CONTENT_DIR "/Scenes/Menu.json"}) {
        std::string error;
        EXPECT_EQ(eng::FontFace::Open(library, path, 16, error), nullptr) << path;
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
    FT_Done_FreeType(library);
}

TEST_F(TextMatchTest, FontMetricsAreSdlTtfs) {
    for (int size : kSizes)
        for (bool bold : {false, true}) {
            TTF_Font* theirs = reference->Get(size, bold);
            eng::FontFace* font = ours.Get(size, bold);
            ASSERT_NE(theirs, nullptr);
            ASSERT_NE(font, nullptr);
            // The label is left empty because metrics belong to the font; the trace only needs the
            // size and weight.
            SCOPED_TRACE(Case("", size, bold));
            EXPECT_EQ(font->height(), TTF_FontHeight(theirs));
            EXPECT_EQ(font->lineSkip(), TTF_FontLineSkip(theirs));
            EXPECT_EQ(font->ascent(), TTF_FontAscent(theirs));
            EXPECT_EQ(font->descent(), TTF_FontDescent(theirs));
        }
}

TEST_F(TextMatchTest, LineSizesAreSdlTtfs) {
    for (const std::string& label : kLabels)
        for (int size : kSizes)
            for (bool bold : {false, true}) {
                int w = 0, h = 0;
                // Neither call wraps, so labels containing line breaks are measured here as one
                // single line on both sides.
                ASSERT_EQ(TTF_SizeUTF8(reference->Get(size, bold), label.c_str(), &w, &h), 0);
                const eng::LineLayout line = eng::LayOutLine(*ours.Get(size, bold), label);
                EXPECT_EQ(line.width, w) << Case(label, size, bold);
                EXPECT_EQ(line.height, h) << Case(label, size, bold);
            }
}

TEST_F(TextMatchTest, PixelsAreSdlTtfsWrappedAndAligned) {
    struct Layout {
        int wrap;
        eng::LineAlign align;
        int ttfAlign;
    };
    // A wrap of 0 breaks only at the newlines in the text. The width of 37 is too narrow for long
    // words even at the smallest size, so it also tests how words that do not fit are handled.
    const std::vector<Layout> layouts = {
        {0, eng::LineAlign::Left, TTF_WRAPPED_ALIGN_LEFT},
        {0, eng::LineAlign::Center, TTF_WRAPPED_ALIGN_CENTER},
        {120, eng::LineAlign::Center, TTF_WRAPPED_ALIGN_CENTER},
        {260, eng::LineAlign::Left, TTF_WRAPPED_ALIGN_LEFT},
        {260, eng::LineAlign::Right, TTF_WRAPPED_ALIGN_RIGHT},
        {37, eng::LineAlign::Left, TTF_WRAPPED_ALIGN_LEFT},
    };
    int compared = 0;
    for (const std::string& label : kLabels)
        for (int size : kSizes)
            for (bool bold : {false, true})
                for (const Layout& layout : layouts) {
                    TTF_Font* theirs = reference->Get(size, bold);
                    // Alignment is a setting of the font, and the same font serves many
                    // combinations, so it is set before each render; otherwise the previous
                    // layout's alignment would carry over.
                    TTF_SetFontWrappedAlign(theirs, layout.ttfAlign);
                    Surface expected(TTF_RenderUTF8_Blended_Wrapped(
                        theirs, label.c_str(), SDL_Color{255, 255, 255, 255}, Uint32(layout.wrap)));
                    Surface actual(eng::RenderText(*ours.Get(size, bold), label, layout.wrap, layout.align));
                    const std::string what = Case(label, size, bold) + " wrapped at " +
                                             std::to_string(layout.wrap) + " aligned " +
                                             std::to_string(layout.ttfAlign);
                    // Some texts may give no surface at all. Both sides must agree on that, and
                    // then there is nothing left to compare.
                    ASSERT_EQ(actual.s == nullptr, expected.s == nullptr) << what;
                    if (expected.s == nullptr) continue;
                    // Sizes are asserted before the pixels, since Compare would otherwise read
                    // outside the smaller surface.
                    ASSERT_EQ(actual.s->w, expected.s->w) << what;
                    ASSERT_EQ(actual.s->h, expected.s->h) << what;
                    const Difference d = Compare(actual, expected);
                    // Both rasterise the same hinted outlines with the same FreeType, so antialiasing
                    // leaves no room for difference: any pixel off means a glyph moved.
                    EXPECT_EQ(d.largest, 0) << what << ": " << d.pixels << " pixels differ";
                    ++compared;
                }
    // The 17 labels, 9 sizes, 2 weights and 6 layouts make 1836 combinations, so the bound leaves
    // room for those without a surface.
    EXPECT_GT(compared, 1000);  // the table drew, not only empty texts
}

}  // namespace
