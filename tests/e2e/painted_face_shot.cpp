// Reads a visit's picture of the girl back: her lips show the lipstick that was painted on in
// the makeup level, not the colour every visit starts with, and her eyes are open (the face was
// not captured in the middle of a blink).
#include "engine/resources/Image.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Rgb {
    int r, g, b;
};

// The shades of lipstick 3, which the visits paint, and of lipstick 1, the face's own: the
// lower lip's colour, the upper lip's and the lower lip's shadow.
constexpr Rgb PAINTED[] = {{0xcb, 0x3b, 0x74}, {0xb7, 0x35, 0x68}, {0xac, 0x32, 0x62}};
constexpr Rgb UNPAINTED[] = {{0xeb, 0x65, 0x85}, {0xd3, 0x5b, 0x77}, {0xc8, 0x56, 0x71}};
constexpr int NEAR = 20;
constexpr int WHITE = 245;

struct Box {
    int x0, row0, x1, row1;
};

// Where a screen shows the made-up face on the 1080 x 1920 picture, rows counted from the top:
// the lips, how many of their pixels must show the painted colour, and the whites of both eyes
// (big irises leave slivers of white and the highlights; closed lids leave none).
struct Placement {
    const char* screen;
    Box lips;
    int paintedAtLeast;
    Box eyes;
    int whitesAtLeast;
};

// The dress-up face stands at (340, 825) of the design, scaled 0.4; the check's girl at
// (330, 17) scaled 0.7, her face 880 up and scaled 0.4 within her. The lips are 150 face
// pixels below the face's centre, the eyes 14.
constexpr Placement PLACEMENTS[] = {
    {"dressup", {510, 691, 571, 722}, 100, {430, 604, 650, 638}, 100},
    {"check", {503, 972, 546, 993}, 100, {462, 911, 584, 935}, 60},
};

int distance(const engine::Color4& c, const Rgb (&shades)[3]) {
    int nearest = 3 * 255;
    for (const Rgb& to : shades)
        nearest = std::min(nearest, std::abs(c.r - to.r) + std::abs(c.g - to.g) + std::abs(c.b - to.b));
    return nearest;
}

} // namespace

int main(int argc, char** argv) {
    const Placement* at = nullptr;
    for (const Placement& p : PLACEMENTS)
        if (argc == 3 && std::strcmp(argv[2], p.screen) == 0) at = &p;
    if (!at) {
        std::fprintf(stderr, "usage: %s SHOT.png dressup|check\n", argv[0]);
        return 2;
    }
    engine::RefPtr<engine::Image> shot(engine::Image::createWithImageFile(argv[1]));
    if (!shot || shot->getWidth() != 1080 || shot->getHeight() != 1920) {
        std::fprintf(stderr, "%s: not the 1080 x 1920 picture of the visit\n", argv[1]);
        return 1;
    }
    int painted = 0, unpainted = 0;
    for (int row = at->lips.row0; row < at->lips.row1; ++row) {
        for (int x = at->lips.x0; x < at->lips.x1; ++x) {
            const engine::Color4 c = shot->getPixel(x, row);
            const int toPainted = distance(c, PAINTED);
            const int toUnpainted = distance(c, UNPAINTED);
            if (toPainted < NEAR && toPainted < toUnpainted) ++painted;
            if (toUnpainted < NEAR && toUnpainted < toPainted) ++unpainted;
        }
    }
    int whites = 0;
    for (int row = at->eyes.row0; row < at->eyes.row1; ++row) {
        for (int x = at->eyes.x0; x < at->eyes.x1; ++x) {
            const engine::Color4 c = shot->getPixel(x, row);
            whites += std::min({c.r, c.g, c.b}) >= WHITE;
        }
    }
    std::printf("%s: lips with %d pixels of the painted lipstick, %d of the face's own; %d pixels of eye whites\n",
                at->screen, painted, unpainted, whites);
    const bool lipsPainted = painted >= at->paintedAtLeast && unpainted * 4 < painted;
    return lipsPainted && whites >= at->whitesAtLeast ? 0 : 1;
}
