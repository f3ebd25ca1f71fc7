// Font loading from resource packs and the registry of atlases.
#include "engine/font.h"

#include "engine/resource_pack.h"

#include <utility>
#include <vector>

// Each atlas is owned here, keyed by the int the caller picks.
std::map<int, FontStash*> gFontStashes;
// Starting at 1 keeps a default FontStashRef, whose generation is 0, from ever matching.
unsigned gFontStashGeneration = 1;

FontStash* fontStashFor(Renderer* renderer, int key) {
    const auto found = gFontStashes.find(key);
    if (found != gFontStashes.end()) {
        return found->second;
    }
    // The atlas passes itself as the error handler's user data, so onFontAtlasError can grow or
    // reset this very atlas when it fills up.
    FontStash* stash = new FontStash(renderer, kFontAtlasStartSize, kFontAtlasStartSize);
    stash->setErrorHandler(onFontAtlasError, stash);
    gFontStashes[key] = stash;
    return stash;
}

void deleteFontStashes() {
    for (auto& entry : gFontStashes) {
        deleteFontStash(entry.second);
    }
    gFontStashes.clear();
    // Bumping the generation makes every FontStashRef made before this call read as null.
    ++gFontStashGeneration;
}

FontStashRef FontStashRef::registered(int key) {
    FontStashRef ref;
    // For an unregistered key the ref stays at generation 0 and get returns null.
    if (gFontStashes.count(key) != 0) {
        ref.key = key;
        ref.generation = gFontStashGeneration;
    }
    return ref;
}

FontStash* FontStashRef::get() const {
    // The generation check comes before the lookup, so a ref from before deleteFontStashes cannot
    // find a new atlas registered later under the same key.
    if (generation != gFontStashGeneration) {
        return nullptr;
    }
    const auto found = gFontStashes.find(key);
    return found != gFontStashes.end() ? found->second : nullptr;
}

namespace {

// The whole file, or nothing when any of it cannot be read.
std::vector<unsigned char> readWholeResource(Resource* resource) {
    const int size = resource->size();
    // Zero or negative sizes give an empty result, which callers treat as failure.
    if (size <= 0) {
        return {};
    }
    std::vector<unsigned char> bytes(std::size_t(size), 0);
    int read = resource->read(bytes.data(), 1, size);
    // A negative count, like any other short read, ends in an empty result.
    if (read < 0) {
        read = 0;
    }
    if (read != size) {
        return {};
    }
    return bytes;
}

} // namespace

int loadFontFromPack(FontStash* stash, ResourcePack* pack, const std::string& fileName,
                     const std::string& fontName) {
    if (stash == nullptr || pack == nullptr) {
        return -1;
    }
    Resource* resource = pack->open(fileName);
    if (resource == nullptr) {
        return -1;
    }
    std::vector<unsigned char> bytes = readWholeResource(resource);
    // The resource is closed and deleted on every path once it has been opened, before the result
    // is checked.
    resource->close();
    delete resource;
    if (bytes.empty()) {
        return -1;
    }
    return stash->addFont(fontName, std::move(bytes));
}

Font::Font(ResourcePack* pack, const std::string& fileName, const std::string& fontName, Renderer* renderer,
           int stashKey) {
    // This must come first: it registers the key, so the registered call below finds it.
    FontStash* atlas = fontStashFor(renderer, stashKey);
    stash = FontStashRef::registered(stashKey);
    fontId = loadFontFromPack(atlas, pack, fileName, fontName);
}

void Font::applyStyle(const TextStyle& style) const {
    FontStash* atlas = stash.get();
    // Once the atlas is deleted, a Font held elsewhere becomes a silent no-op.
    if (atlas == nullptr) {
        return;
    }
    FontState& state = atlas->state;
    // A failed load leaves fontId at -1, which the atlas's validFont rejects, so later drawing and
    // measuring return early.
    state.font = fontId;
    state.size = style.size;
    state.colour = style.colour.packed();
    state.align = style.align;
    state.spacing = style.spacing;
    state.blur = style.blur;
}
