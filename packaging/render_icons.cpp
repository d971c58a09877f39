// Renders the application icon from its picture description (the game's own picture language, as in
// content/Sprites) at the desktop's usual sizes: pentashot-icons FILE OUT_DIR NAME SIZE...
// writes OUT_DIR/SIZExSIZE/apps/NAME.png for each size. The picture is drawn once at its own size and
// averaged down, so the small icons keep the large one's shapes without a description per size.
#include <charconv>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/core/content.h"
#include "platform/render/picture.h"
#include "platform/render/png_file.h"

namespace {

// Area average in premultiplied alpha, so transparent pixels lend no colour to the edges.
eng::Image Shrink(const eng::Image& src, int side) {
    eng::Image out(side, side);
    double sx = double(src.width) / side, sy = double(src.height) / side;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            int x0 = int(x * sx), x1 = std::max(x0 + 1, int((x + 1) * sx));
            int y0 = int(y * sy), y1 = std::max(y0 + 1, int((y + 1) * sy));
            double sum[4] = {0, 0, 0, 0};
            for (int v = y0; v < y1; ++v)
                for (int u = x0; u < x1; ++u) {
                    const std::uint8_t* p = src.At(u, v);
                    double a = p[3] / 255.0;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += p[c] * a;
                    sum[3] += a;
                }
            double n = double((x1 - x0) * (y1 - y0));
            std::uint8_t* q = out.At(x, y);
            for (int c = 0; c < 3; ++c)
                q[c] = std::uint8_t(sum[3] > 0 ? sum[c] / sum[3] + 0.5 : 0);
            q[3] = std::uint8_t(sum[3] / n * 255.0 + 0.5);
        }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: pentashot-icons FILE OUT_DIR NAME SIZE...\n");
        return 2;
    }
    const std::string file = argv[1];
    try {
        eng::Json sprites = eng::Content::ReadJsonFile(file);
        if (!sprites.contains("sprites") || !sprites["sprites"].is_array() || sprites["sprites"].empty())
            throw std::runtime_error(file + ": /sprites: expected one picture description");
        eng::Picture picture = eng::RasterisePicture(sprites["sprites"][0], file);
        for (int i = 4; i < argc; ++i) {
            int side = 0;
            std::string text = argv[i];
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), side);
            if (ec != std::errc() || end != text.data() + text.size() || side < 1 ||
                side > picture.image.width) {
                std::fprintf(stderr, "pentashot-icons: size '%s' is not 1 to %d\n", argv[i],
                             picture.image.width);
                return 2;
            }
            std::string dir = std::string(argv[2]) + "/" + text + "x" + text + "/apps/";
            if (!eng::SavePng(Shrink(picture.image, side), dir + argv[3] + ".png")) return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pentashot-icons: %s\n", e.what());
        return 1;
    }
    return 0;
}
