// Font atlas texture: GL_ALPHA coverage, uploaded by dirty rectangle, drawn through the Renderer.
#include "engine/font_texture.h"

#include "engine/log.h"

#include <GL/gl.h>

#include <cstdlib>

namespace {

// Errors raised before this point belong to someone else; they must not fail the texture.
void discardGlErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

} // namespace

FontTexture::FontTexture(Renderer* target) : renderer(target) {
    region.texture = &region;
}

FontTexture::~FontTexture() {
    deleteTexture();
    if (whiteRegion != nullptr) {
        // The Renderer owns it; leave it matching nothing.
        whiteRegion->glTexture = 0;
        whiteRegion->texture = nullptr;
    }
}

void FontTexture::deleteTexture() {
    if (region.glTexture == 0) {
        return;
    }
    if (renderer != nullptr) {
        renderer->flush(); // text already batched is drawn with the texture it was made for
    }
    const GLuint name = region.glTexture;
    glDeleteTextures(1, &name);
    region.glTexture = 0;
}

bool FontTexture::create(int w, int h) {
    deleteTexture();
    discardGlErrors();
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name != 0) {
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, w, h, 0, GL_ALPHA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        if (glGetError() != GL_NO_ERROR) {
            glDeleteTextures(1, &name);
            name = 0;
        }
    }
    region.glTexture = name;
    if (name == 0) {
        if (whiteRegion != nullptr) {
            whiteRegion->glTexture = 0;
        }
        logMessage("glfons__renderCreate failed");
        return false;
    }
    width = w;
    height = h;
    region.width = float(w);
    region.height = float(h);
    refreshWhiteRegion();
    return true;
}

bool FontTexture::resize(int w, int h) {
    if (!exists() || w != width || h != height) {
        return create(w, h);
    }
    if (renderer != nullptr) {
        renderer->flush(); // batched text still samples the glyphs about to be cleared
    }
    unsigned char* zeros = static_cast<unsigned char*>(std::calloc(std::size_t(w) * std::size_t(h), 1));
    if (zeros == nullptr) {
        logMessage("glfons__renderResize failed");
        return false;
    }
    update(0, 0, w, h, zeros);
    std::free(zeros);
    return true;
}

void FontTexture::update(int x0, int y0, int x1, int y1, const unsigned char* coverage) {
    if (!exists() || x0 >= x1 || y0 >= y1) {
        return;
    }
    if (renderer != nullptr) {
        renderer->flush();
    }
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glBindTexture(GL_TEXTURE_2D, region.glTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, x0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, y0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, x1 - x0, y1 - y0, GL_ALPHA, GL_UNSIGNED_BYTE, coverage);
    glPopClientAttrib();
}

void FontTexture::draw(const Vertex* vertices, int count) {
    if (!exists() || renderer == nullptr || count <= 0) {
        return; // without a texture the quads would be solid boxes
    }
    Vertex* out = renderer->addVertices(region, PrimitiveTriangles, count);
    const Transform2D& transform = renderer->currentTransform();
    for (int i = 0; i < count; ++i) {
        out[i] = vertices[i];
        const Vec2 p = transform.apply(vertices[i].x, vertices[i].y);
        out[i].x = p.x;
        out[i].y = p.y;
    }
}

void FontTexture::setWhiteBlock(int x, int y) {
    whiteX = x;
    whiteY = y;
    refreshWhiteRegion();
}

void FontTexture::refreshWhiteRegion() {
    if (renderer == nullptr || whiteX < 0 || !exists()) {
        return;
    }
    if (whiteRegion == nullptr) {
        whiteRegion = new TextureRegion();
        renderer->addWhiteRegion(whiteRegion);
    }
    // Texel centres of the 2 x 2 block, so linear filtering reads only full coverage.
    whiteRegion->width = 2.0f;
    whiteRegion->height = 2.0f;
    whiteRegion->texture = &region;
    whiteRegion->glTexture = region.glTexture;
    whiteRegion->s0 = (float(whiteX) + 0.5f) / float(width);
    whiteRegion->t0 = (float(whiteY) + 0.5f) / float(height);
    whiteRegion->s1 = (float(whiteX) + 1.5f) / float(width);
    whiteRegion->t1 = (float(whiteY) + 1.5f) / float(height);
}
