// What the SDL renderer asked of SDL, call by call, so that a benchmark can replay a frame on
// SDL alone and weigh what the engine adds. The textures are the renderer's own: they stay
// valid while the pictures they show live and the renderer does.
#pragma once

#include <SDL.h>

#include <vector>

namespace engine {

struct SdlCall {
    enum class Kind { TARGET, CLEAR, GEOMETRY };
    Kind kind = Kind::GEOMETRY;
    // TARGET: what drawing lands on from here; GEOMETRY: the picture drawn (null: colours only).
    SDL_Texture* texture = nullptr;
    // CLEAR: the colour the whole target is filled with.
    SDL_Color color{0, 0, 0, 0};
    // GEOMETRY: how it is drawn.
    bool clipped = false;
    SDL_Rect clip{0, 0, 0, 0};
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

} // namespace engine
