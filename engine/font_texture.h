// The GL side of a font atlas: its single-channel texture and the hand-over of text quads to
// the Renderer.
#pragma once

#include "engine/renderer.h"

class FontTexture {
public:
    explicit FontTexture(Renderer* renderer);
    // Deletes the texture, first drawing whatever the Renderer still holds of it.
    ~FontTexture();
    FontTexture(const FontTexture&) = delete;
    FontTexture& operator=(const FontTexture&) = delete;

    // A new empty w x h texture in place of the old one; false (and no texture) on failure.
    bool create(int w, int h);
    // A new size re-creates the texture; the same size clears it.
    bool resize(int w, int h);
    // Uploads the rectangle [x0, x1) x [y0, y1) of coverage, a block width texels wide.
    void update(int x0, int y0, int x1, int y1, const unsigned char* coverage);
    // Hands count vertices (untransformed, y downwards) to the Renderer as triangles under its
    // current transform; nothing while there is no texture.
    void draw(const Vertex* vertices, int count);
    // Where the atlas keeps its 2 x 2 block of full coverage; shapes drawn while the atlas
    // texture is current take their texture coordinates from it.
    void setWhiteBlock(int x, int y);

    bool exists() const { return region.glTexture != 0; }
    unsigned int glTexture() const { return region.glTexture; }

    Renderer* renderer;
    int width = 0;
    int height = 0;
    // The whole texture, as the Renderer sees it.
    TextureRegion region;
    // Registered with the Renderer (which owns it) once the texture exists; kept up to date in
    // place, because the Renderer remembers it as the current white area and GL reuses names.
    TextureRegion* whiteRegion = nullptr;
    int whiteX = -1;
    int whiteY = -1;

private:
    void deleteTexture();
    void refreshWhiteRegion();
};
