// The beam: a straight hit shape drawn as a writhing bolt that cross-fades between random models.
#pragma once

#include "engine/geometry.h"
#include "engine/model.h"
#include "engine/types.h"

class Entity;

constexpr float kLightningModelLength = 256.0f;   // bolts are built along +x at this length
constexpr float kLightningRebuildTime = 0.1f;     // seconds between two bolt models
constexpr float kLightningGrowthRate = 4.0f;      // full lengths per second

class Lightning {
public:
    // Origin (0, 0), white, every length, width and timer 0, three empty models.
    Lightning();
    // A live beam of length 0 growing toward fullLength, with two random bolts ready to blend.
    Lightning(const Color& color, bool tapered, float x, float y, float angle, float fullLength, float width);

    // Growth toward the full length, then the bolt cross-fade (one rebuild per call at most).
    void update(float dt);
    // The logical shape as two triangles: a rectangle, or a diamond when tapered.
    void hitTriangles(Triangle out[2]) const;
    // The entity's circle (radius width / 2) touches the hit shape.
    bool hitsCircle(const Entity& e) const;

    float x = 0.0f;
    float y = 0.0f;
    float angle = 0.0f;
    Color color{255, 255, 255, 255};
    float length = 0.0f;       // drawn length and hit length
    float fullLength = 0.0f;   // the length `length` grows toward
    float width = 0.0f;
    bool tapered = false;
    TriangleModel shown;       // drawn: the blend of previous toward next
    TriangleModel previous;    // bolt fading out
    TriangleModel next;        // bolt fading in
    float modelLength = 0.0f;  // length along +x at which bolts are built
    float boltTime = 0.0f;     // seconds since the last rebuild
};

// Every non-white triangle takes c's r, g, b and keeps its alpha.
void recolorTriangleModel(TriangleModel& model, const Color& c);
// out = from moved toward to by t, corner by corner, with from's colours; both the same size.
void blendTriangleModels(const TriangleModel& from, const TriangleModel& to, float t, TriangleModel& out);
// Appends the six bolts of one beam look (four layers) of length L and width W.
void buildLightningModel(TriangleModel& model, const Color& color, float L, float W);
// Appends one jagged ribbon of seven triangles from (x0, 0) to (x1, 0).
void buildBoltTriangles(TriangleModel& model, const Color& color, float x0, float x1, float W);
