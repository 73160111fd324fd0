// Reads the salon visit's picture of the dress-up girl back: her lips show the lipstick that
// was painted on in the makeup level, not the colour every visit starts with.
#include "engine/resources/Image.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

struct Rgb {
    int r, g, b;
};

// The shades of lipstick 3, which the visit paints, and of lipstick 1, the face's own: the
// lower lip's colour, the upper lip's and the lower lip's shadow.
constexpr Rgb PAINTED[] = {{0xcb, 0x3b, 0x74}, {0xb7, 0x35, 0x68}, {0xac, 0x32, 0x62}};
constexpr Rgb UNPAINTED[] = {{0xeb, 0x65, 0x85}, {0xd3, 0x5b, 0x77}, {0xc8, 0x56, 0x71}};
constexpr int NEAR = 20;

int distance(const engine::Color4& c, const Rgb (&shades)[3]) {
    int nearest = 3 * 255;
    for (const Rgb& to : shades)
        nearest = std::min(nearest, std::abs(c.r - to.r) + std::abs(c.g - to.g) + std::abs(c.b - to.b));
    return nearest;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SHOT.png\n", argv[0]);
        return 2;
    }
    engine::RefPtr<engine::Image> shot(engine::Image::createWithImageFile(argv[1]));
    if (!shot || shot->getWidth() != 1080 || shot->getHeight() != 1920) {
        std::fprintf(stderr, "%s: not the 1080 x 1920 picture of the visit\n", argv[1]);
        return 1;
    }
    // The dress-up face stands at (340, 880) of the design, scaled 0.4, its lips 150 design
    // units below its centre: on the 1920-row picture, row 1920 - 1301 counted from the top.
    const int lipsX = 540, lipsRow = 619;
    int painted = 0, unpainted = 0;
    for (int dy = -15; dy <= 15; ++dy) {
        for (int dx = -30; dx <= 30; ++dx) {
            const engine::Color4 c = shot->getPixel(lipsX + dx, lipsRow + dy);
            const int toPainted = distance(c, PAINTED);
            const int toUnpainted = distance(c, UNPAINTED);
            if (toPainted < NEAR && toPainted < toUnpainted) ++painted;
            if (toUnpainted < NEAR && toUnpainted < toPainted) ++unpainted;
        }
    }
    std::printf("lips: %d pixels of the painted lipstick, %d of the face's own\n", painted, unpainted);
    return painted >= 100 && unpainted * 4 < painted ? 0 : 1;
}
