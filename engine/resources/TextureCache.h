// Textures shared by name: a picture file is decoded once and every sprite that shows it
// uses the same texture. Files are keyed by their full path, so two names of one file give
// one texture. The cache holds a reference to each texture. Main thread only.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class Image;
class Texture2D;

class TextureCache {
public:
    static TextureCache* getInstance();

    // The cached texture of the file, or a new one decoded from it; nullptr (and a
    // diagnostic) when the file is missing or not a readable PNG. The cache owns the result.
    Texture2D* addImage(const std::string& filename);
    // A texture of `image` under `key`, used as given; nullptr for a null or empty image. When
    // the key is taken, the texture already there is returned and `image` is not used.
    Texture2D* addImage(Image* image, const std::string& key);

    // Starts decoding, on the decoder's threads, the pictures not cached yet, premultiplied for
    // their upload; each becomes a cached texture when it arrives. addImage() of a picture still
    // on its way waits for it rather than decoding the file a second time. Missing files are
    // left for addImage() to report.
    void prefetch(const std::vector<std::string>& filenames);
    // Whether a prefetched picture has not arrived yet.
    bool isPrefetching() const { return !_arriving.empty(); }

    // `key` is looked up as given, then as a file name resolved to its full path.
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    // Drops the textures that nobody but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();

private:
    TextureCache() = default;
    std::unordered_map<std::string, Texture2D*>::const_iterator find(const std::string& key) const;

    void arrived(const std::string& path, Image* image);

    std::unordered_map<std::string, Texture2D*> _textures;
    std::unordered_set<std::string> _arriving; // full paths
};

} // namespace engine
