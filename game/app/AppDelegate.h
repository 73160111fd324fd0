// The application delegate the host (the desktop runner, or a phone's activity) drives: the
// drawing-context attributes it asks for, launch, and going to and back from the background.
// The host owns the window: it creates one when none exists before calling launch.
#pragma once

namespace partysalon {

// Bits per channel and buffer the game asks of the drawing context.
struct GLContextAttrs {
    int redBits;
    int greenBits;
    int blueBits;
    int alphaBits;
    int depthBits;
    int stencilBits;
    int multisamplingCount;
};

class AppDelegate {
public:
    // Records the attributes; the host reads them back before creating the window.
    void initGLContextAttrs();
    static const GLContextAttrs& getGLContextAttrs();

    bool applicationDidFinishLaunching();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
};

} // namespace partysalon
