/*
 * Builds up to three sprites as children of the item and keeps just one of them visible. Each
 * change of state goes to the base class first, which stores the flag, and then to updateImages,
 * which chooses the picture from the stored flags and hides the others. The choice relies on init
 * having made a normal sprite, with or without a texture.
 */
#include "engine/ui/MenuItemImage.h"

#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace engine {

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const Callback& callback) {
    // The empty name leaves the disabled picture out.
    return create(normalFile, selectedFile, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, const Callback& callback) {
    return createAutoreleased<MenuItemImage>(normalFile, selectedFile, disabledFile, callback);
}

bool MenuItemImage::init() { return init("", "", "", nullptr); }

bool MenuItemImage::init(const std::string& normalFile, const std::string& selectedFile,
                         const std::string& disabledFile, const Callback& callback) {
    MenuItem::init(callback);
    _normal = addImage(normalFile);
    if (!_normal) {
        // Without a picture the item is an empty sprite of no size: there, but never hit.
        _normal = Sprite::create();
        _normal->setAnchorPoint(Vec2::ZERO);
        addChild(_normal);
    }
    _selectedImage = addImage(selectedFile);
    _disabled = addImage(disabledFile);
    setContentSize(_normal->getContentSize());
    updateImages();
    return true;
}

Sprite* MenuItemImage::addImage(const std::string& file) {
    if (file.empty()) return nullptr;
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return nullptr;
    Sprite* sprite = Sprite::createWithTexture(texture);
    // Puts the picture's bottom-left corner on the item's origin, so the normal picture covers the
    // item's rectangle exactly.
    sprite->setAnchorPoint(Vec2::ZERO);
    addChild(sprite);
    return sprite;
}

Sprite* MenuItemImage::getDisplayedImage() const {
    // Disabled outranks selected: an item disabled during a press does not show its selected
    // picture, even if it has no disabled one.
    if (!isEnabled()) return _disabled ? _disabled : _normal;
    if (isSelected()) return _selectedImage ? _selectedImage : _normal;
    return _normal;
}

void MenuItemImage::updateImages() {
    Sprite* shown = getDisplayedImage();
    for (Sprite* image : {_normal, _selectedImage, _disabled})
        if (image) image->setVisible(image == shown);
}

void MenuItemImage::selected() {
    // The flag must change before updateImages reads it, or the previous picture would stay.
    MenuItem::selected();
    updateImages();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemImage::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImages();
}

} // namespace engine
