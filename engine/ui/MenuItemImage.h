// A menu item that shows one of three pictures: normal, selected (while pressed) and
// disabled. A missing selected or disabled picture falls back to the normal one; the item's
// size is the normal picture's. Without a normal picture the item is the size it is given
// (none until then), so its owner can keep it tappable where it lays it out.
#pragma once

#include "engine/ui/MenuItem.h"

#include <string>

namespace engine {

class Sprite;

class MenuItemImage : public MenuItem {
public:
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const Callback& callback = nullptr);
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, const Callback& callback = nullptr);
    bool init() override;
    bool init(const std::string& normalFile, const std::string& selectedFile, const std::string& disabledFile,
              const Callback& callback);

    // The pictures, children of the item; selected and disabled are null when they fall
    // back to the normal one.
    Sprite* getNormalImage() const { return _normal; }
    Sprite* getSelectedImage() const { return _selectedImage; }
    Sprite* getDisabledImage() const { return _disabled; }
    // The picture shown now.
    Sprite* getDisplayedImage() const;

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    // Null when the file is not given or cannot be read.
    Sprite* addImage(const std::string& file);
    void updateImages();

    Sprite* _normal = nullptr;
    Sprite* _selectedImage = nullptr;
    Sprite* _disabled = nullptr;
};

} // namespace engine
