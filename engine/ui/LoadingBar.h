// A bar that shows part of a picture: the share given by its percent (0 to 100), growing from
// the left or from the right edge. The visible rectangles are kept here, in texture pixels
// and in node space, for the renderer to draw and for callers that place things at the edge.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

class Texture2D;

class LoadingBar : public Node {
public:
    enum class Direction { LEFT, RIGHT };

    static LoadingBar* create();
    // A missing file gives an empty bar that still keeps its percent.
    static LoadingBar* create(const std::string& textureFile, float percent = 0);
    static LoadingBar* create(const std::string& textureFile, Direction direction, float percent);
    bool init() override;
    ~LoadingBar() override;

    // The content size becomes the picture's size; a size set later stretches the picture.
    void loadTexture(const std::string& textureFile);
    Texture2D* getTexture() const { return _texture.get(); }
    const std::string& getTextureFile() const { return _textureFile; }

    // Clamped to 0 … 100 (not a number counts as 0).
    void setPercent(float percent);
    float getPercent() const { return _percent; }

    // LEFT fills from the left edge, RIGHT from the right edge.
    void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }

    // The part of the picture shown, in pixels from its top-left corner (zero without one).
    Rect getVisibleTextureRect() const;
    // The part of the content shown, in node space.
    Rect getVisibleRect() const;

    // The visible part of the picture on the visible part of the content.
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    Rect share(const Size& whole) const;

    RefPtr<Texture2D> _texture;
    std::string _textureFile;
    float _percent = 100;
    Direction _direction = Direction::LEFT;
};

} // namespace engine
