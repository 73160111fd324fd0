// An off-screen picture that nodes can be drawn into: snapshots of a look, screenshots.
// begin() ... end() draws through the director's renderer; the content lives in memory as an
// RGBA8888 image (rows top first) shown by the inner sprite, which can be read back or saved.
// Without a renderer nothing is drawn, so the picture holds only what clears put there.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

class Image;
class Renderer;
class Sprite;
class Texture2D;

class RenderTexture : public Node {
public:
    // Kept for renderers that draw depth-tested content; the pixels are RGBA8888 in any case.
    enum class DepthStencil { NONE, DEPTH24_STENCIL8 };

    // Transparent to start with; nullptr for sizes below 1 or above Image::MAX_DIMENSION.
    static RenderTexture* create(int width, int height, DepthStencil depthStencil = DepthStencil::NONE);
    using Node::init;
    bool init(int width, int height, DepthStencil depthStencil);
    ~RenderTexture() override;

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    DepthStencil getDepthStencil() const { return _depthStencil; }

    // Draws from here on land on the picture, on top of what it holds. Pairs with end(); a
    // second begin() before end() is ignored.
    void begin();
    // Colour components 0 to 1.
    void beginWithClear(float r, float g, float b, float a);
    void end();
    bool isDrawing() const { return _drawing; }
    // Fills the whole picture; not while drawing.
    void clear(float r, float g, float b, float a);

    // Between begin() and end(): draws `node` and its children as they stand in the window
    // (their ancestors' transforms applied). Nothing happens without a renderer.
    void visitNode(Node* node);

    // Shows the picture, centred on this node's origin until its anchor is changed; the
    // picture keeps this sprite when it is redrawn.
    Sprite* getSprite() const { return _sprite.get(); }
    Texture2D* getTexture() const { return _texture.get(); }

    // A copy of the picture, autoreleased: upright (top row first), or bottom row first when
    // flipImage is false.
    Image* newImage(bool flipImage = true) const;
    // A PNG of the picture. A relative path is taken in the writable directory. A texture
    // cached from that file is dropped, so the next load shows the new picture.
    bool saveToFile(const std::string& path, bool withAlpha = true) const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    // The sprite is part of this node's own look: it shows with this node's opacity and colour.
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3& parentColor) override;

private:
    // The content is replaced, never changed in place, so a texture a renderer has uploaded
    // always matches its picture.
    void setContent(Image* content);

    int _width = 0;
    int _height = 0;
    DepthStencil _depthStencil = DepthStencil::NONE;
    RefPtr<Image> _content;
    RefPtr<Texture2D> _texture;
    RefPtr<Sprite> _sprite;
    bool _drawing = false;
    Renderer* _renderer = nullptr; // the one drawing between begin() and end()
};

} // namespace engine
