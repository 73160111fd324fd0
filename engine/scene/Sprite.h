// A node that shows a rectangle of a texture. Its content size follows the rectangle.
// A sprite made from a missing file is empty (no texture, zero size) but otherwise works.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    ~Sprite() override;

    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture2D* texture, const Rect& rect);

    // Shows the whole picture of the file, or nothing if it is missing.
    void setTexture(const std::string& file);
    // Shows the whole texture (null: nothing).
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture.get(); }

    // The rectangle of the texture to show, in pixels from its top-left corner.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return _textureRect; }

    void setSpriteFrame(SpriteFrame* frame);
    // The texture and rectangle shown now, as a new frame (nullptr without a texture).
    SpriteFrame* getSpriteFrame() const;

    void setFlippedX(bool flipped) { _flippedX = flipped; }
    void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    // The file the texture came from, "" for textures made in memory or a missing file.
    const std::string& getFileName() const { return _fileName; }

    // The texture rectangle stretched over the content rectangle, tinted by the displayed
    // colour and opacity.
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    RefPtr<Texture2D> _texture;
    Rect _textureRect;
    std::string _fileName;
    bool _flippedX = false;
    bool _flippedY = false;
};

} // namespace engine
