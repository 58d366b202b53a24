// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "UiWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"

using namespace engine;

namespace {

// Total pixel area of the triangles in a batch range.
float area(const OverlayDrawList& list, std::size_t firstBatch = 0) {
    // Triangles are summed one by one, so overlapping ones count twice, and the batch's clip
    // rectangle is not applied.
    float total = 0.0f;
    for (std::size_t b = firstBatch; b < list.batches.size(); ++b) {
        const auto& batch = list.batches[b];
        for (std::uint32_t i = batch.firstIndex; i < batch.firstIndex + batch.indexCount; i += 3) {
            glm::vec2 a = list.vertices[list.indices[i]].position;
            glm::vec2 p = list.vertices[list.indices[i + 1]].position;
            glm::vec2 c = list.vertices[list.indices[i + 2]].position;
            // Half the cross product of two edges is the triangle's area. The absolute value makes
            // the winding irrelevant.
            total += std::abs((p.x - a.x) * (c.y - a.y) - (p.y - a.y) * (c.x - a.x)) * 0.5f;
        }
    }
    return total;
}

}  // namespace

TEST(Draw, FilledImagesCoverTheirShareOfTheRectangle) {
    struct Case {
        UiImage::FillMethod method;
        int origin;
        // The radial amounts keep to eighths because a sweep over a square covers the same share
        // of area as of angle at those steps, by symmetry. In between, the two differ, and the
        // simple product used below would not hold.
        float amount;
    } cases[] = {
        {UiImage::FillMethod::Horizontal, 0, 0.3f}, {UiImage::FillMethod::Horizontal, 1, 0.6f},
        {UiImage::FillMethod::Vertical, 0, 0.45f},  {UiImage::FillMethod::Radial360, 2, 0.125f},
        {UiImage::FillMethod::Radial360, 0, 0.5f},  {UiImage::FillMethod::Radial360, 3, 0.875f},
        {UiImage::FillMethod::Radial360, 1, 1.0f},  {UiImage::FillMethod::Radial360, 2, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.method) << " from " << c.origin << " at " << c.amount);
        UiWorld w([&](Object& canvas) {
            auto& image = element(canvas, "Bar", {0.5f, 0.5f}, {400, 400}).add<UiImage>();
            image.setFill(c.method, c.origin);
            image.setFillAmount(c.amount);
        });
        OverlayDrawList list;
        w.ui().appendOverlay(list, {1080, 1920});
        // For example, an eighth of the 400 by 400 square is 20000 pixels. The radial cases also
        // show that the fan reaches the square's edges and corners instead of ending on a circle.
        EXPECT_NEAR(area(list), 400.0f * 400.0f * c.amount, 1.0f);
    }
}

TEST(Draw, LabelsDrawGlyphsFromTheAtlasInsideTheirRectangle) {
    UiWorld w([](Object& canvas) {
        Object& panel = element(canvas, "Panel", {0.5f, 0.5f}, {800, 500});
        panel.add<UiImage>(Sprite{}, glm::vec4(0.1f, 0.1f, 0.2f, 1.0f));
        element(panel, "Title", {0.5f, 1.0f}, {700, 120}, {0, -20})
            .add<TextLabel>("Level 12", 72.0f);
    });
    OverlayDrawList list;
    w.ui().appendOverlay(list, {1080, 1920});
    // The plain panel draws from the atlas's white block, so panel and text are one batch.
    ASSERT_EQ(list.batches.size(), 1u);
    ASSERT_NE(list.batches[0].image, nullptr);
    // "Level 12" has seven visible characters, as the space draws nothing, so with the panel there
    // are 8 quads of 6 indices, 48 in all.
    EXPECT_EQ(list.batches[0].indexCount, (1u + 7u) * 6u) << "the panel, then one quad per letter";
    const glm::vec4 title = w.bounds("Panel/Title");
    // The first six indices are the panel's two triangles; the glyphs follow, because a child is
    // drawn after its parent.
    for (std::uint32_t i = 6; i < list.indices.size(); ++i) {
        glm::vec2 p = list.vertices[list.indices[i]].position;
        EXPECT_GE(p.x, title.x);
        EXPECT_LE(p.x, title.x + title.z);
        EXPECT_GE(p.y, title.y);
        EXPECT_LE(p.y, title.y + title.w);
    }
    // The glyphs are in the atlas picture: some pixels are covered.
    const Image& atlas = *list.batches[0].image;
    int covered = 0;
    ASSERT_EQ(atlas.format, Image::Format::Coverage);
    // In the coverage format each byte is one pixel's opacity, so the loop counts pixels more than
    // half covered.
    for (std::uint8_t alpha : atlas.rgba) covered += alpha > 128;
    EXPECT_GT(covered, 500);
}

TEST(Draw, ScrollViewportClipsItsContent) {
    UiWorld w([](Object& canvas) {
        Object& view = element(canvas, "Scroll View", {0.5f, 0.5f}, {600, 800});
        Object& viewport = view.createChild("Viewport");
        viewport.add<RectTransform>().stretch();
        viewport.add<RectMask>();
        Object& content = viewport.createChild("Content");
        auto& r = content.add<RectTransform>();
        // The content is stretched across the viewport's top edge and hangs down from it, 2000
        // units tall in a view of 800, so it does need clipping.
        r.setAnchors({0, 1}, {1, 1});
        r.setPivot({0.5f, 1});
        r.setSizeDelta({0, 2000});
        element(content, "Item", {0.5f, 1}, {500, 200}, {0, -100}).add<UiImage>();
        auto& scroll = view.add<ScrollView>();
        scroll.setViewport(Ref<RectTransform>(viewport.get<RectTransform>()));
        scroll.setContent(Ref<RectTransform>(&r));
    });
    OverlayDrawList list;
    w.ui().appendOverlay(list, {1080, 1920});
    // The view, viewport and content have no picture of their own, so the item accounts for the
    // single batch.
    ASSERT_EQ(list.batches.size(), 1u);
    const glm::vec4 clip = list.batches[0].clip;
    // The clip is x, y, width and height in pixels. The centred 600 by 800 view starts at (1080 -
    // 600) / 2 = 240 and (1920 - 800) / 2 = 560.
    EXPECT_NEAR(clip.x, 240.0f, 0.01f);
    EXPECT_NEAR(clip.y, 560.0f, 0.01f);
    EXPECT_NEAR(clip.z, 600.0f, 0.01f);
    EXPECT_NEAR(clip.w, 800.0f, 0.01f);
}

TEST(Draw, BusyIndicatorDrawsOverEverythingWhileShown) {
    UiWorld w([](Object& canvas) {
        element(canvas, "Backdrop", {0.5f, 0.5f}, {1080, 1920}).add<UiImage>();
    });
    OverlayDrawList list;
    w.ui().appendOverlay(list, {1080, 1920});
    const std::size_t plain = list.batches.size();
    w.ui().setBusyIndicator(true);
    // appendOverlay adds to what the list already holds, so it must be emptied before each new
    // count.
    list.clear();
    w.ui().appendOverlay(list, {1080, 1920});
    ASSERT_GT(list.batches.size(), plain);
    EXPECT_NE(list.batches.back().image, nullptr);
    // The arc's fan ends on the edge of a 104-pixel square around the centre.
    float reach = glm::distance(list.vertices.back().position, glm::vec2(540, 960));
    // Half of 104 is 52, the distance to the middle of a side, and a corner is 52 * sqrt(2), about
    // 73.5, away. A point on the edge lies between the two.
    EXPECT_GE(reach, 52.0f - 0.01f);
    EXPECT_LE(reach, 52.0f * std::sqrt(2.0f) + 0.01f);
    w.ui().setBusyIndicator(false);
    list.clear();
    w.ui().appendOverlay(list, {1080, 1920});
    EXPECT_EQ(list.batches.size(), plain);
}

TEST(Draw, OversizedTextNeitherStallsNorEmptiesTheGlyphAtlas) {
    UiWorld w([](Object& canvas) {
        // No atlas could hold a glyph of this size, so the label must neither block the drawing
        // nor push the small label's glyphs out.
        element(canvas, "Huge", {0.5f, 0.5f}, {1000, 1000}).add<TextLabel>("W", 1e30f);
        element(canvas, "Small", {0.5f, 0.5f}, {1000, 200}).add<TextLabel>("Score: 12", 48.0f);
    });
    OverlayDrawList list;
    w.ui().appendOverlay(list, {1080, 1920});
    // Keeping the shared pointer holds the first atlas alive, so a replacement could not reuse its
    // address and pass for it in the comparison below.
    auto atlas = list.batches.back().image;
    for (int frame = 0; frame < 3; ++frame) {
        list.clear();
        w.ui().appendOverlay(list, {1080, 1920});
    }
    EXPECT_EQ(list.batches.back().image, atlas) << "the atlas was not started over";
    // "Score: 12" gives eight visible characters and the huge "W" one more, so nine quads are
    // expected at the least.
    EXPECT_GE(list.indices.size(), 9u * 6u);
}

TEST(Draw, RawImageShowsItsTexturePart) {
    auto texture = std::make_shared<Image>(4, 4);
    UiWorld w([&](Object& canvas) {
        auto& raw = element(canvas, "Cover", {0, 0}, {100, 50}, {10, 20}).add<RawImage>();
        raw.setTexture(texture);
        // The rectangle is x, y, width and height in texture shares, with y counted from the top:
        // x 0.5 to 1 and y 0 to 0.5.
        raw.setUvRect({0.5f, 0.0f, 0.5f, 0.5f});  // the upper-right quarter
    });
    OverlayDrawList list;
    w.ui().appendOverlay(list, {1080, 1920});
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].image, texture);
    ASSERT_EQ(list.vertices.size(), 4u);
    // Lower-left corner of the rectangle shows the lower-left of the part.
    EXPECT_EQ(list.vertices[0].position, glm::vec2(10, 20));
    // Screen y grows upwards and texture y downwards, so the lower-left vertex takes the larger v,
    // 0.5, and the upper-right one takes 0.
    EXPECT_EQ(list.vertices[0].uv, glm::vec2(0.5f, 0.5f));
    EXPECT_EQ(list.vertices[2].position, glm::vec2(110, 70));
    EXPECT_EQ(list.vertices[2].uv, glm::vec2(1.0f, 0.0f));
}

TEST(Draw, LabelsAlignTheirTextInsideTheRectangle) {
    struct Case {
        TextLabel::Align align;
        // Column and row pick which margin is tested, so they have to agree with the order of the
        // arrays h and v below.
        int column;  // 0 left, 1 centre, 2 right
        int row;     // 0 top, 1 middle, 2 bottom
    } cases[] = {
        {TextLabel::Align::TopLeft, 0, 0},     {TextLabel::Align::Center, 1, 1},
        {TextLabel::Align::BottomRight, 2, 2}, {TextLabel::Align::Right, 2, 1},
        {TextLabel::Align::Bottom, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        UiWorld w([&](Object& canvas) {
            element(canvas, "Label", {0, 0}, {800, 400}, {100, 100})
                .add<TextLabel>("HIGH SCORE", 60.0f)
                .setAlignment(c.align);
        });
        OverlayDrawList list;
        w.ui().appendOverlay(list, {1080, 1920});
        // Starting from inverted extremes lets the first vertex set both corners of the bounding
        // box.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const auto& v : list.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        // The ink's margins to the rectangle (100..900 by 100..500) on each side.
        const float left = lo.x - 100, right = 900 - hi.x, bottom = lo.y - 100, top = 500 - hi.y;
        // For left and right the margin on that side must be small; for centre it is the
        // difference of the two margins, which is zero when they are equal.
        const float h[3] = {left, std::abs(left - right), right};
        const float v[3] = {top, std::abs(top - bottom), bottom};
        EXPECT_LT(h[c.column], 12.0f) << "left " << left << " right " << right;
        EXPECT_LT(v[c.row], 20.0f) << "top " << top << " bottom " << bottom;
        // A small margin proves alignment only if there is room to be misaligned, so the text must
        // leave over 200 pixels free. The centred case asks that of its left margin alone.
        EXPECT_GT(c.column == 1 ? left : left + right, 200.0f)
            << "the text is narrower than the box";
    }
}

TEST(Draw, PreservedAspectCentresTheSpriteInItsRectangle) {
    auto picture = std::make_shared<Image>(200, 100);
    UiWorld w([&](Object& canvas) {
        Sprite s;
        s.image = picture;
        element(canvas, "Item", {0, 0}, {300, 300}).add<UiImage>(s).setPreserveAspect(true);
    });
    OverlayDrawList list;
    w.ui().appendOverlay(list, {1080, 1920});
    ASSERT_EQ(list.vertices.size(), 4u);
    // The 200 by 100 picture is twice as wide as tall, so in 300 by 300 it becomes 300 by 150,
    // leaving (300 - 150) / 2 = 75 below and above.
    EXPECT_EQ(list.vertices[0].position, glm::vec2(0, 75));
    EXPECT_EQ(list.vertices[2].position, glm::vec2(300, 225));
}

TEST(Draw, OutlinedLabelsDrawARimAroundEveryGlyphUnderTheText) {
    // Each call builds its own world and returns the list by value, so the two results can be
    // compared after both worlds are gone.
    auto draw = [](float width) {
        OverlayDrawList list;
        UiWorld w([&](Object& canvas) {
            auto& label = element(canvas, "Combo", {0.5f, 0.5f}, {600, 200}).add<TextLabel>("x14");
            label.setColor({1, 0, 0, 1});
            label.setOutline({0, 0, 0, 0.9f}, width);
        });
        w.ui().appendOverlay(list, {1080, 1920});
        return list;
    };
    const OverlayDrawList plain = draw(0.0f);
    const OverlayDrawList rimmed = draw(6.0f);
    const std::size_t glyphs = plain.vertices.size() / 4;
    ASSERT_EQ(glyphs, 3u);
    // Three glyphs make 12 vertices; eight shifted copies and the text itself make 12 * 9 = 108.
    ASSERT_EQ(rimmed.vertices.size(), plain.vertices.size() * 9) << "eight rims, then the text";
    // The rim comes first, dark and spread 6 units past the text; the red text is on top.
    glm::vec2 textLo(1e9f), textHi(-1e9f), rimLo(1e9f), rimHi(-1e9f);
    for (std::size_t i = 0; i < rimmed.vertices.size(); ++i) {
        const auto& v = rimmed.vertices[i];
        // The rim fills the first 3 * 4 * 8 = 96 vertices and the text the last 12. Red tells them
        // apart, being 1 in the text and 0 in the rim.
        const bool text = i >= glyphs * 4 * 8;
        EXPECT_EQ(v.color.r > 0.5f, text) << i;
        (text ? textLo : rimLo) = glm::min(text ? textLo : rimLo, v.position);
        (text ? textHi : rimHi) = glm::max(text ? textHi : rimHi, v.position);
    }
    // The rim is compared with the text at its left and top extremes, where the copies shifted
    // furthest that way should stand out by the full width.
    EXPECT_NEAR(textLo.x - rimLo.x, 6.0f, 0.6f);
    EXPECT_NEAR(rimHi.y - textHi.y, 6.0f, 0.6f);
}
