// A picture to show in a sprite: a texture and the rectangle of it, in pixels from the
// texture's top-left corner. Frame animations step a sprite through a list of these.
#pragma once

#include "engine/base/Ref.h"
#include "engine/math/Rect.h"

#include <string>

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
public:
    ~SpriteFrame() override;

    // The whole texture; nullptr when texture is null.
    static SpriteFrame* createWithTexture(Texture2D* texture);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    // The whole picture of a file; nullptr when the file is missing or unreadable.
    static SpriteFrame* create(const std::string& file);

    bool init(Texture2D* texture, const Rect& rect);

    Texture2D* getTexture() const { return _texture.get(); }
    const Rect& getRect() const { return _rect; }

private:
    RefPtr<Texture2D> _texture;
    Rect _rect;
};

} // namespace engine
