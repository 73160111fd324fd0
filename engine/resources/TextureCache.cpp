/*
 * Maps full paths, or keys given by the caller, to textures, and owns one reference to each until
 * a remove call gives it up. Files come in two ways: addImage() decodes at once, while prefetch()
 * hands the work to ImageDecoder and arrived() stores the result. _arriving holds the paths in
 * between, which tells addImage() when to wait.
 */
#include "engine/resources/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"
#include "engine/resources/ImageDecoder.h"
#include "engine/resources/Texture2D.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    static TextureCache* instance = new TextureCache();
    return instance;
}

Texture2D* TextureCache::addImage(const std::string& filename) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(filename);
    if (path.empty()) {
        diagnostic("TextureCache: no picture \"%s\"", filename.c_str());
        return nullptr;
    }
    auto cached = _textures.find(path);
    if (cached == _textures.end() && _arriving.count(path)) {
        // This runs arrived() for the pending pictures, which may add entries, so the lookup is
        // repeated. If the decode failed there is still no entry, and the code below tries the
        // file itself and reports it.
        ImageDecoder::getInstance()->finishAll();
        cached = _textures.find(path);
    }
    if (cached != _textures.end()) return cached->second;

    auto* image = new Image();
    auto* texture = new Texture2D();
    const bool made = image->initWithImageFile(path) && texture->initWithImageFile(image, path);
    image->release(); // the texture holds it now, if it was made
    if (!made) {
        diagnostic("TextureCache: cannot make a texture of \"%s\"", filename.c_str());
        delete texture;
        return nullptr;
    }
    // The reference from new passes to the cache; a caller who keeps the texture must retain it.
    _textures.emplace(std::move(path), texture);
    return texture;
}

void TextureCache::prefetch(const std::vector<std::string>& filenames) {
    for (const std::string& filename : filenames) {
        std::string path = FileUtils::getInstance()->fullPathForFilename(filename);
        // The insert runs last, so a path is marked only if it will be decoded; its result filters
        // out a file listed twice or already on its way.
        if (path.empty() || _textures.count(path) || !_arriving.insert(path).second) continue;
        ImageDecoder::getInstance()->decodeFile(path, true, [this, path](Image* image) { arrived(path, image); });
    }
}

void TextureCache::arrived(const std::string& path, Image* image) {
    // Erased even when the decode failed, so a later prefetch can ask for the file again.
    _arriving.erase(path);
    // A texture made meanwhile from another name of the file stays the one shown.
    if (!image || _textures.count(path)) return;
    auto* texture = new Texture2D();
    if (texture->initWithImageFile(image, path))
        _textures.emplace(path, texture);
    else
        delete texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    auto cached = _textures.find(key);
    if (cached != _textures.end()) return cached->second;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        diagnostic("TextureCache: cannot make a texture for \"%s\"", key.c_str());
        delete texture;
        return nullptr;
    }
    _textures.emplace(key, texture);
    return texture;
}

std::unordered_map<std::string, Texture2D*>::const_iterator TextureCache::find(const std::string& key) const {
    auto found = _textures.find(key);
    if (found != _textures.end()) return found;
    std::string path = FileUtils::getInstance()->fullPathForFilename(key);
    return path.empty() ? _textures.end() : _textures.find(path);
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto found = find(key);
    return found == _textures.end() ? nullptr : found->second;
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto found = find(key);
    if (found == _textures.end()) return;
    Texture2D* texture = found->second;
    // Out of the map before the release, which may destroy the texture.
    _textures.erase(found);
    texture->release();
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto entry = _textures.begin(); entry != _textures.end(); ++entry) {
        if (entry->second == texture) {
            _textures.erase(entry);
            texture->release();
            return;
        }
    }
}

void TextureCache::removeUnusedTextures() {
    for (auto entry = _textures.begin(); entry != _textures.end();) {
        // A count of 1 is the cache's own reference.
        if (entry->second->getReferenceCount() == 1) {
            entry->second->release();
            entry = _textures.erase(entry);
        } else {
            ++entry;
        }
    }
}

void TextureCache::removeAllTextures() {
    // The map is emptied before any texture is released. Paths in _arriving stay, so pictures
    // still on their way are cached when they arrive.
    auto textures = std::move(_textures);
    _textures.clear();
    for (auto& entry : textures) entry.second->release();
}

} // namespace engine
