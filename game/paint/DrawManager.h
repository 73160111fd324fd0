// The painting singleton the levels call: one paint step per finger move lays brush footprints
// from the previous point to the new one, copies the target picture into the working picture
// under them, and gives the canvas a new texture on every third step that changed pixels.
#pragma once

#include "game/paint/DrawCopyManager.h"

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

#include <string>

namespace engine {
class Image;
class Sprite;
} // namespace engine

namespace partysalon {

class DrawManager : public DrawCopyManager {
public:
    // Half the thickness of the strips that fill the way between two brush points.
    static constexpr int STRIP_HALF_WIDTH = 5;
    // Steps that changed pixels between two texture rebuilds, the rebuilding one included.
    static constexpr int STEPS_PER_REFRESH = 3;

    static DrawManager* getInstance();
    // Made at launch and ended with the game's other singletons, by GameSingletons alone.
    static void destroyInstance();

    // A drag starts at `point`, in window coordinates.
    void onDrawBegan(const engine::Vec2& point);
    // One step on `canvas`, the sprite showing the working picture of `initFile`, painting from
    // the target picture of `drawFile`; `point` is in window coordinates. A null canvas does
    // nothing.
    void drawImage(engine::Sprite* canvas, const engine::Vec2& point, const std::string& initFile,
                   const std::string& drawFile, DRAWTYPE type, int radius, bool isAuto);
    void onDrawEnd();

    // The footprints of the way from a to b, in the canvas's node space: the brush circle at b
    // and, when interpolating, a strip for each pixel of travel from a. Strips that cannot
    // reach the working picture are left out, so a far-off point costs no more than a near one.
    void decodeDrawImage(const engine::Vec2& a, const engine::Vec2& b);

private:
    DrawManager();
    ~DrawManager() override;

    void decodePointVector(const engine::Vec2& point);
    void decodeLineVector(const engine::Vec2& point, bool upright);
    void addFootprint(const engine::Vec2& point, float halfWidth, float halfHeight, bool circle);
    void refreshCanvas(engine::Sprite* canvas);
    void showPicture(engine::Sprite* canvas, const engine::Image* working);

    engine::Vec2 _lastPoint;
    // The canvas whose picture has steps it does not show yet, and that working picture.
    engine::RefPtr<engine::Sprite> _unshownCanvas;
    const engine::Image* _unshownImage = nullptr;
};

} // namespace partysalon
