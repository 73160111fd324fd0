// The makeup level's paged tray: seven tools, one a page. A tap opens the tool's list; a pull
// lifts a brush that paints its colour into the face under its tip (each brush with its own tip
// offset and size), a lens case or a comb that only shows its list. A brush stroke on its part
// of the face marks the step done, pays the bonus colour once, and tells eye shadow's colour.
#pragma once

#include "game/toolkit/MoveToolView.h"

#include <string>
#include <vector>

namespace partysalon {

class QIRAGAMEHuaZhuangView;

// A brush and how it paints.
struct HuaZhuangBrush {
    const char* tool;
    // The face's sprite that shows the working picture.
    const char* canvas;
    const char* workingImage;
    // The target picture is this followed by the choice and ".png".
    const char* targetPrefix;
    int radius;
    // The tip, from the finger, in shares of the drag copy's size.
    float tipX;
    float tipY;
    // The drag pictures' names, by theme group: hy, hai, tg, sy.
    const char* dragStem;
    const char* particle;
    float particleX;
    float particleY;
    float tilt;
    int stepFlag;
};

class QIRAGAMEHuaZhuangToolView : public MoveToolView {
public:
    static constexpr int PAGES = 7;
    static constexpr int STEP_COUNT = 7;
    static constexpr const char* FOLDER = "w_huanzhuangguan/w_huazhuang/";

    static QIRAGAMEHuaZhuangToolView* create();
    static const HuaZhuangBrush* brush(const std::string& tool);
    // The picture a brush is dragged as, or the lipstick's colour, for a choice (0 counts as 1).
    static std::string dragPicture(const std::string& tool, int choice);
    // The target of a brush for the current choice; choice 0 paints the working picture itself.
    static std::string targetImage(const HuaZhuangBrush& brush, int choice);

    void onRun() override;
    void onExit() override;
    void onToolClick(engine::Touch* touch) override;
    bool onToolDropBegan(engine::Touch* touch) override;
    void onToolDropMoved(engine::Touch* touch) override;
    void onToolDropEnded(engine::Touch* touch) override;

    void setStepFlag(int index);
    const std::vector<bool>& getStepFlags() const { return _stepFlags; }
    // The confirm button of the list shows once every step is done, once.
    void onDecodeEnd();
    bool getRevealShown() const { return _revealShown; }
    // The lipstick in the tray shows the chosen colour.
    void addKouHong();

private:
    QIRAGAMEHuaZhuangView* getLevel() const;
    void showListOf(const std::string& tool);
    void paintWith(const HuaZhuangBrush& brush, engine::Touch* touch);
    void decorateCopy(const HuaZhuangBrush& brush, int choice);

    std::vector<bool> _stepFlags;
    bool _revealShown = false;
    // The brush in the finger has no colour yet, so its strokes change nothing.
    bool _brushWithoutColour = false;
};

} // namespace partysalon
