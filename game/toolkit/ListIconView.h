// One choice in an icon list: the item's picture, optional extra parts, the lock badges of a
// locked item and the selection mark. The icon takes no touches of its own: its list hit-tests
// it and calls its click handlers, which subclasses fill with the level's reaction.
#pragma once

#include "game/framework/BaseView.h"

#include "engine/math/Vec2.h"

#include <cstdint>
#include <string>

namespace partysalon {

class ListIconView : public BaseView {
public:
    static constexpr const char* PICTURE_NAME = "icon";
    static constexpr const char* BADGE_NAME = "icon_bg";
    static constexpr const char* MARK_NAME = "list_yes";
    // The badge is drawn this wide, whatever its picture.
    static constexpr float BADGE_WIDTH = 30;

    static ListIconView* create();
    ListIconView();
    ~ListIconView() override;

    // The first picture sizes the icon a tenth larger than itself; later ones are laid over
    // it. Then the lock managers add their badges if the item is locked.
    void addFile(const std::string& file, float scale);
    // The two halves of a paired item, side by side.
    void addMoreNode(engine::Node* first, engine::Node* second, float width, float height);
    // Mark 1 turns behind the icon, mark 2 stands under it; any other flag shows none.
    void onClickEffect(bool on);

    virtual void addBgFile(const std::string& file);
    virtual void onClick(engine::Vec2 point);
    virtual void onClick();
    virtual int getIconNum();
    virtual void setIconNum(int number);
    virtual int getIconStyle();
    virtual void setIconStyle(int style);
    virtual engine::Node* getListView();
    virtual void setListView(engine::Node* list);
    virtual int getIsClickFlag();
    virtual void setIsClickFlag(int flag);
    virtual std::string getFileName();
    virtual void setFileName(std::string file);
    virtual std::string getIconName();
    virtual void setIconName(std::string name);

    // Unique in the process and never reused, unlike the icon's address.
    uint64_t getSerial() const { return _serial; }
    // The icon of that serial while it exists, else null.
    static ListIconView* findBySerial(uint64_t serial);

private:
    uint64_t _serial;
    int IconNum = 0;
    int IconStyle = 0;
    engine::Node* ListView = nullptr;
    int IsClickFlag = 0;
    std::string FileName;
    std::string IconName;
};

} // namespace partysalon
