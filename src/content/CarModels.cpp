// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/CarModels.h"

#include <cmath>
#include <vector>

#include "content/MeshBuilder.h"

namespace game {

namespace {

// Puts together ten low-poly vehicles from boxes and from side profiles stretched across the
// width. CarModels::build picks the kind: truck, bus, van and pickup have functions of their own,
// while the rest hand a Shape to sedanLike and add extra boxes where needed. Paint, glass, trim
// and tyres go into one MeshBuilder and the glowing strips into another, so a model ends up as two
// meshes. Profile points are (height, z) pairs with the front at +z. Each call starts with new
// builders, so nothing carries over from one model to the next.
const glm::vec4 kPaint{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kGlass{0.05f, 0.07f, 0.12f, 1.0f};
const glm::vec4 kTyre{0.03f, 0.03f, 0.035f, 1.0f};
const glm::vec4 kTrim{0.12f, 0.12f, 0.14f, 1.0f};
const glm::vec4 kTail{1.0f, 0.08f, 0.12f, 1.0f};
const glm::vec4 kHead{1.0f, 0.95f, 0.8f, 1.0f};
const glm::vec4 kAmber{1.0f, 0.55f, 0.05f, 1.0f};
const glm::vec4 kPoliceRed{1.0f, 0.05f, 0.1f, 1.0f};
const glm::vec4 kPoliceBlue{0.1f, 0.3f, 1.0f, 1.0f};

// Filled by position in the kinds below, so a new field in the middle shifts the numbers after it.
// The z values count from the car's middle: a length of 4.4 runs from -2.2 to 2.2.
struct Shape {
    float width, length;
    // Sill, belt line (top of the lower body) and roof heights.
    float sill, belt, roof;
    // Cabin from zRear to zFront along the body, and how far its glass leans in.
    float cabinRear, cabinFront, rake;
    // Wheel radius; it also sets how far the axles stand from the ends.
    float wheel;
    glm::vec4 underglow;
};

// Adds the left and right wheel of one axle at z, so a vehicle calls it once per axle.
void wheels(MeshBuilder& b, float width, float z, float r) {
    // Flat side down, resting on y = 0.
    float hub = r * std::cos(3.14159265f / 8.0f);
    std::vector<glm::vec2> octagon;
    // The half step turns the octagon so that an edge, not a corner, points down. The lowest
    // corners lie r * cos(22.5°) below the hub, which is the hub's height, so they land on y = 0.
    for (int i = 0; i < 8; ++i) {
        float a = 6.2831853f * (static_cast<float>(i) + 0.5f) / 8.0f;
        octagon.emplace_back(hub + std::sin(a) * r, z + std::cos(a) * r);
    }
    // Each tyre is 0.34 wide and stands 0.02 proud of the body side, which keeps its outer face
    // visible.
    float x = width * 0.5f;
    b.extrudeX(octagon, -x - 0.02f, -x + 0.32f, kTyre);
    b.extrudeX(octagon, x - 0.32f, x + 0.02f, kTyre);
}

// A car body: wedge-nosed lower body, leaning glass cabin, a paint roof, wheels,
// bumpers; and the strips: tail lights, headlights, a side underglow.
void sedanLike(const Shape& s, MeshBuilder& body, MeshBuilder& lights) {
    float h = s.length * 0.5f, w = s.width * 0.5f;
    // The nose drops 0.18 over its last 0.45 and the tail 0.1 over its last 0.3; between them the
    // top is flat at the belt line.
    body.extrudeX({{s.sill, -h},
                   {s.sill, h},
                   {s.belt - 0.18f, h},
                   {s.belt, h - 0.45f},
                   {s.belt, -h + 0.3f},
                   {s.belt - 0.1f, -h}},
                  -w, w, kPaint);
    // The cabin is 0.12 narrower than the body on either side, which leaves a shoulder along the
    // belt line.
    float cw = w - 0.12f;
    // The windscreen leans in by the full rake, the rear window by 0.6 of it. The glass stops 0.06
    // under the roof height to leave room for the roof slab.
    body.extrudeX({{s.belt, s.cabinRear},
                   {s.belt, s.cabinFront},
                   {s.roof - 0.06f, s.cabinFront - s.rake},
                   {s.roof - 0.06f, s.cabinRear + s.rake * 0.6f}},
                  -cw, cw, kGlass);
    // Centre and length follow from the top edge of the glass. For the sedan that edge runs from
    // -1.3 + 0.24 = -1.06 to 0.9 - 0.4 = 0.5, so the slab is 1.56 long and centred on -0.28. The
    // cabin must be longer than 1.6 times the rake, or this length is no longer positive.
    body.box({0, s.roof - 0.03f, (s.cabinFront - s.rake + s.cabinRear + s.rake * 0.6f) * 0.5f},
             {cw * 2.0f - 0.1f, 0.06f, s.cabinFront - s.rake - s.cabinRear - s.rake * 0.6f},
             kPaint);
    body.box({0, s.sill + 0.12f, -h - 0.05f}, {s.width - 0.1f, 0.22f, 0.12f}, kTrim);
    body.box({0, s.sill + 0.12f, h + 0.05f}, {s.width - 0.1f, 0.22f, 0.12f}, kTrim);
    // Leaves 0.35 between tyre and body end, front and rear alike: 2.2 - 0.36 - 0.35 = 1.49 for
    // the sedan.
    float axle = h - s.wheel - 0.35f;
    wheels(body, s.width, axle, s.wheel);
    wheels(body, s.width, -axle, s.wheel);

    float tailY = s.belt - 0.15f;
    lights.box({-w + 0.3f, tailY, -h - 0.03f}, {0.5f, 0.12f, 0.06f}, kTail);
    lights.box({w - 0.3f, tailY, -h - 0.03f}, {0.5f, 0.12f, 0.06f}, kTail);
    // A thin line between the tail lamps, ending 0.1 short of each. On the 1.9 wide sedan the
    // lamps start 0.4 from the middle and the line reaches 0.3.
    lights.box({0, tailY, -h - 0.03f}, {s.width - 1.3f, 0.04f, 0.05f}, kTail);
    // Sits below the belt line by more than the nose drops, so the lamp stays on the upright part
    // of the front.
    lights.box({-w + 0.3f, s.belt - 0.25f, h + 0.03f}, {0.42f, 0.1f, 0.06f}, kHead);
    lights.box({w - 0.3f, s.belt - 0.25f, h + 0.03f}, {0.42f, 0.1f, 0.06f}, kHead);
    lights.box({-w - 0.02f, s.sill + 0.02f, 0}, {0.05f, 0.05f, s.length * 0.6f}, s.underglow);
    lights.box({w + 0.02f, s.sill + 0.02f, 0}, {0.05f, 0.05f, s.length * 0.6f}, s.underglow);
}

// A tall box body (van, bus, truck parts) with a sloped nose and glass band.
void boxBody(MeshBuilder& body, float width, float z0, float z1, float sill, float top,
             float nose, glm::vec4 color) {
    // The front rises straight to top - nose, then leans back by 0.6 of the nose height. The
    // truck's cab is upright to 2.5 and reaches its 3.0 roof 0.3 further back.
    body.extrudeX({{sill, z0}, {sill, z1}, {top - nose, z1}, {top, z1 - nose * 0.6f}, {top, z0}},
                  -width * 0.5f, width * 0.5f, color);
}

CarModels::Model truck() {
    MeshBuilder body, lights;
    const float w = 2.5f, cabLen = 2.4f, trailerLen = 7.2f;
    // Half of cab, trailer and the 0.3 gap between them, so the whole truck is centred on z = 0:
    // it runs from -4.95 to 4.95.
    float front = (cabLen + trailerLen + 0.3f) * 0.5f;
    float cabRear = front - cabLen;
    boxBody(body, w - 0.1f, cabRear, front, 0.55f, 3.0f, 0.5f, kPaint);
    body.box({0, 2.2f, front - 0.02f}, {w - 0.5f, 0.7f, 0.1f}, kGlass);
    // The coupling bridges the gap and carries on 0.1 under the trailer, whose floor is at 0.7.
    body.box({0, 0.5f, cabRear - 0.2f}, {1.0f, 0.3f, 0.4f}, kTrim);
    float trailerFront = cabRear - 0.3f, trailerRear = trailerFront - trailerLen;
    body.box({0, 2.15f, (trailerFront + trailerRear) * 0.5f}, {w, 2.9f, trailerLen},
             glm::vec4(0.75f, 0.75f, 0.8f, 1.0f));
    wheels(body, w - 0.1f, front - 0.75f, 0.5f);
    // Two rear axles 1.2 apart; with a radius of 0.5 their tyres clear each other by 0.2.
    wheels(body, w, trailerRear + 0.9f, 0.5f);
    wheels(body, w, trailerRear + 2.1f, 0.5f);
    for (float side : {-1.0f, 1.0f}) {
        lights.box({side * (w * 0.5f - 0.25f), 1.0f, trailerRear - 0.03f}, {0.35f, 0.2f, 0.06f},
                   kTail);
        lights.box({side * (w * 0.5f + 0.02f), 3.5f, (trailerFront + trailerRear) * 0.5f},
                   {0.05f, 0.08f, trailerLen - 0.2f}, kAmber);
        lights.box({side * (w * 0.5f - 0.35f), 0.9f, front + 0.03f}, {0.4f, 0.18f, 0.06f}, kHead);
    }
    lights.box({0, 3.55f, trailerRear - 0.03f}, {w - 0.2f, 0.08f, 0.06f}, kAmber);
    // Placed behind the cab's sloped edge, over the flat roof.
    lights.box({0, 3.05f, front - 0.5f}, {1.2f, 0.08f, 0.15f}, kAmber);
    // The height is the trailer's top, 2.15 + 1.45 = 3.6, as the cab is lower.
    return {CarModels::Kind::Truck, "Truck", body.build(), lights.build(),
            {0.85f, 0.25f, 0.15f, 1.0f}, {w, 3.6f, cabLen + trailerLen + 0.3f}};
}

CarModels::Model bus() {
    MeshBuilder body, lights;
    const float w = 2.5f, len = 11.0f, h = len * 0.5f;
    boxBody(body, w, -h, h, 0.4f, 3.2f, 0.35f, kPaint);
    for (float side : {-1.0f, 1.0f})
        body.box({side * (w * 0.5f + 0.01f), 2.2f, 0.2f}, {0.04f, 0.9f, len - 1.6f}, kGlass);
    // The pane ends at 2.7, below 2.85 where the front starts to slope.
    body.box({0, 2.1f, h + 0.01f}, {w - 0.3f, 1.2f, 0.04f}, kGlass);
    wheels(body, w, h - 1.8f, 0.5f);
    wheels(body, w, -h + 2.2f, 0.5f);
    for (float side : {-1.0f, 1.0f}) {
        // A warm strip of lit windows along each side.
        lights.box({side * (w * 0.5f + 0.04f), 2.2f, 0.2f}, {0.03f, 0.55f, len - 2.0f},
                   glm::vec4(1.0f, 0.75f, 0.4f, 1.0f));
        lights.box({side * (w * 0.5f - 0.3f), 0.9f, -h - 0.03f}, {0.35f, 0.35f, 0.06f}, kTail);
        lights.box({side * (w * 0.5f - 0.35f), 0.8f, h + 0.03f}, {0.4f, 0.15f, 0.06f}, kHead);
    }
    lights.box({0, 3.0f, -h - 0.03f}, {w - 0.4f, 0.12f, 0.06f}, glm::vec4(0.2f, 1.0f, 0.6f, 1));
    return {CarModels::Kind::Bus, "Bus", body.build(), lights.build(),
            {0.95f, 0.7f, 0.1f, 1.0f}, {w, 3.2f, len}};
}

CarModels::Model van() {
    MeshBuilder body, lights;
    const float w = 2.0f, len = 5.0f, h = len * 0.5f;
    // The tall box stops 0.9 short of the front; the low bonnet added next fills the rest of the
    // length.
    boxBody(body, w, -h, h - 0.9f, 0.35f, 2.3f, 0.3f, kPaint);
    body.extrudeX({{0.35f, h - 0.9f}, {0.35f, h}, {1.05f, h}, {1.35f, h - 0.9f}}, -w * 0.5f,
                  w * 0.5f, kPaint);
    // Rests against the front of the box, above the bonnet's 1.35 and below 2.0, where the box
    // begins to slope.
    body.box({0, 1.68f, h - 0.88f}, {w - 0.3f, 0.5f, 0.04f}, kGlass);
    body.box({0, 1.7f, -h - 0.01f}, {w - 0.4f, 0.5f, 0.04f}, kGlass);
    wheels(body, w, h - 0.8f, 0.4f);
    wheels(body, w, -h + 0.8f, 0.4f);
    for (float side : {-1.0f, 1.0f}) {
        lights.box({side * (w * 0.5f - 0.15f), 1.0f, -h - 0.03f}, {0.2f, 0.6f, 0.06f}, kTail);
        lights.box({side * (w * 0.5f - 0.3f), 0.8f, h + 0.03f}, {0.4f, 0.12f, 0.06f}, kHead);
        lights.box({side * (w * 0.5f + 0.02f), 0.38f, 0}, {0.05f, 0.05f, len * 0.6f},
                   glm::vec4(0.2f, 0.9f, 1.0f, 1.0f));
    }
    return {CarModels::Kind::Van, "Van", body.build(), lights.build(),
            {0.85f, 0.88f, 0.95f, 1.0f}, {w, 2.3f, len}};
}

CarModels::Model pickup() {
    MeshBuilder body, lights;
    // The cabin ends at z = -0.3, which leaves the 2.2 behind it free for the bed.
    Shape s{1.95f, 5.0f, 0.45f, 1.15f, 1.85f, -0.3f, 1.3f, 0.35f, 0.42f, {1.0f, 0.4f, 0.1f, 1}};
    sedanLike(s, body, lights);
    float h = s.length * 0.5f;
    // The bed: low walls behind the cab.
    for (float side : {-1.0f, 1.0f})
        body.box({side * (s.width * 0.5f - 0.06f), 1.35f, (-h + s.cabinRear) * 0.5f},
                 {0.12f, 0.4f, s.cabinRear + h - 0.1f}, kPaint);
    // The tailgate starts at the belt line, 1.15, and is as high as the side walls.
    body.box({0, 1.35f, -h + 0.08f}, {s.width, 0.4f, 0.12f}, kPaint);
    return {CarModels::Kind::Pickup, "Pickup", body.build(), lights.build(),
            {0.2f, 0.55f, 0.3f, 1.0f}, {s.width, s.roof, s.length}};
}

}  // namespace

CarModels::Model CarModels::build(Kind kind) {
    // Used by the kinds built in this switch; the four with their own functions fill builders of
    // their own.
    MeshBuilder body, lights;
    switch (kind) {
        case Kind::Truck:
            return truck();
        case Kind::Bus:
            return bus();
        case Kind::Van:
            return van();
        case Kind::Pickup:
            return pickup();
        case Kind::Sedan: {
            Shape s{1.9f, 4.4f, 0.3f, 0.85f, 1.45f, -1.3f, 0.9f, 0.4f, 0.36f,
                    {0.2f, 0.9f, 1.0f, 1}};
            sedanLike(s, body, lights);
            return {kind, "Sedan", body.build(), lights.build(), {0.25f, 0.35f, 0.8f, 1},
                    {s.width, s.roof, s.length}};
        }
        // The cabin reaches to 0.1 from the tail, which gives the upright hatch in place of a
        // boot.
        case Kind::Hatchback: {
            Shape s{1.8f, 3.8f, 0.3f, 0.85f, 1.5f, -1.8f, 0.8f, 0.35f, 0.34f,
                    {1.0f, 0.3f, 0.9f, 1}};
            sedanLike(s, body, lights);
            return {kind, "Hatchback", body.build(), lights.build(), {0.9f, 0.85f, 0.8f, 1},
                    {s.width, s.roof, s.length}};
        }
        case Kind::SportsCar: {
            Shape s{2.0f, 4.5f, 0.22f, 0.7f, 1.12f, -1.2f, 0.6f, 0.55f, 0.36f,
                    {1.0f, 0.2f, 0.7f, 1}};
            sedanLike(s, body, lights);
            // A rear wing on two struts, with a light along its back edge. These positions are
            // fixed numbers, so they must be moved by hand if the Shape changes. The wing stays
            // below the 1.12 roof, so the size needs no extra height.
            body.box({0, 0.95f, -2.1f}, {1.9f, 0.06f, 0.35f}, kTrim);
            body.box({-0.7f, 0.82f, -2.1f}, {0.08f, 0.22f, 0.2f}, kTrim);
            body.box({0.7f, 0.82f, -2.1f}, {0.08f, 0.22f, 0.2f}, kTrim);
            lights.box({0, 0.98f, -2.29f}, {1.8f, 0.04f, 0.04f}, kTail);
            return {kind, "Sports Car", body.build(), lights.build(), {0.9f, 0.1f, 0.25f, 1},
                    {s.width, s.roof, s.length}};
        }
        case Kind::MuscleCar: {
            Shape s{2.0f, 4.8f, 0.3f, 0.9f, 1.35f, -1.7f, 0.5f, 0.3f, 0.4f,
                    {1.0f, 0.6f, 0.1f, 1}};
            sedanLike(s, body, lights);
            // The bonnet scoop covers z = 0.8 to 1.8, on the flat stretch between the cabin's foot
            // at 0.5 and the nose slope at 1.95.
            body.box({0, 0.93f, 1.3f}, {0.6f, 0.1f, 1.0f}, kTrim);
            return {kind, "Muscle Car", body.build(), lights.build(), {0.1f, 0.1f, 0.12f, 1},
                    {s.width, s.roof, s.length}};
        }
        case Kind::Police: {
            Shape s{1.95f, 4.6f, 0.3f, 0.88f, 1.48f, -1.3f, 0.95f, 0.4f, 0.37f,
                    {0.2f, 0.4f, 1.0f, 1}};
            sedanLike(s, body, lights);
            // Black nose and tail around white doors.
            body.box({0, 0.6f, 1.85f}, {s.width + 0.02f, 0.56f, 0.9f}, kTrim);
            // The extra 0.02 of width brings the dark panels 0.01 outside the paint on both sides,
            // so they cover it.
            body.box({0, 0.6f, -1.9f}, {s.width + 0.02f, 0.56f, 0.8f}, kTrim);
            body.box({0, s.roof + 0.05f, -0.1f}, {1.3f, 0.06f, 0.3f}, kTrim);
            lights.box({-0.33f, s.roof + 0.14f, -0.1f}, {0.6f, 0.13f, 0.26f}, kPoliceRed);
            lights.box({0.33f, s.roof + 0.14f, -0.1f}, {0.6f, 0.13f, 0.26f}, kPoliceBlue);
            // The added 0.2 takes in the light bar on the roof.
            return {kind, "Police", body.build(), lights.build(), {0.95f, 0.95f, 0.97f, 1},
                    {s.width, s.roof + 0.2f, s.length}};
        }
        case Kind::Taxi: {
            Shape s{1.9f, 4.5f, 0.3f, 0.86f, 1.46f, -1.3f, 0.9f, 0.4f, 0.36f,
                    {1.0f, 0.8f, 0.1f, 1}};
            sedanLike(s, body, lights);
            lights.box({0, s.roof + 0.12f, -0.2f}, {0.7f, 0.2f, 0.25f},
                       glm::vec4(1.0f, 0.85f, 0.3f, 1.0f));
            // The added 0.25 makes room for the roof sign, which ends 0.22 above the roof.
            return {kind, "Taxi", body.build(), lights.build(), {1.0f, 0.78f, 0.05f, 1},
                    {s.width, s.roof + 0.25f, s.length}};
        }
    }
    // Reached only by a value that is no named kind, such as a bad cast from int; it gets a sedan,
    // so the call goes one level deep.
    return build(Kind::Sedan);
}

}  // namespace game
