// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdio>
#include <deque>
#include <vector>

#include "RunPictures.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiSystem.h"
#include "frontend/SettingsMenu.h"
#include "support/ColourVision.h"

namespace {

// The contrast of a label's text with what surrounds its glyphs: its fill (the pixels that
// appear with the label in the label's own colour) against the pixels two to four steps from
// the fill, the near one of the surround's 10th and 90th luminance percentiles (the brighter
// tenth of a dark surround, or the darker tenth of a light one, is not held against it).
// Returns 0 when too few fill pixels show to judge.
double textContrast(const engine::Image& with, const engine::Image& without, glm::vec4 rect,
                    glm::vec4 color) {
    const int w = with.width, h = with.height;
    const int x0 = std::max(0, static_cast<int>(rect.x) - 6);
    const int x1 = std::min(w, static_cast<int>(rect.x + rect.z) + 6);
    const int y0 = std::max(0, h - static_cast<int>(rect.y + rect.w) - 6);
    const int y1 = std::min(h, h - static_cast<int>(rect.y) + 6);
    const int bw = x1 - x0, bh = y1 - y0;
    if (bw <= 0 || bh <= 0) return 0.0;
    std::vector<int> d(static_cast<std::size_t>(bw) * bh, 99);
    std::deque<int> queue;
    std::vector<double> fill;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* a = with.pixel(x, y);
            const std::uint8_t* b = without.pixel(x, y);
            int change = 0, off = 0;
            for (int c = 0; c < 3; ++c) {
                change = std::max(change, std::abs(a[c] - b[c]));
                off = std::max(off, std::abs(a[c] - static_cast<int>(color[c] * 255.0f + 0.5f)));
            }
            if (change < 24 || off > 24) continue;
            fill.push_back(colour_vision::luminance(a));
            const int i = (y - y0) * bw + (x - x0);
            d[static_cast<std::size_t>(i)] = 0;
            queue.push_back(i);
        }
    if (fill.size() < 20) return 0.0;
    while (!queue.empty()) {
        const int i = queue.front();
        queue.pop_front();
        const int di = d[static_cast<std::size_t>(i)];
        if (di >= 4) continue;
        const int x = i % bw, y = i / bw;
        const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& n : next) {
            if (n[0] < 0 || n[1] < 0 || n[0] >= bw || n[1] >= bh) continue;
            const auto j = static_cast<std::size_t>(n[1] * bw + n[0]);
            if (d[j] <= di + 1) continue;
            d[j] = di + 1;
            queue.push_back(static_cast<int>(j));
        }
    }
    std::vector<double> around;
    for (int i = 0; i < bw * bh; ++i)
        if (d[static_cast<std::size_t>(i)] >= 2 && d[static_cast<std::size_t>(i)] <= 4)
            around.push_back(colour_vision::luminance(with.pixel(x0 + i % bw, y0 + i / bw)));
    std::sort(fill.begin(), fill.end());
    std::sort(around.begin(), around.end());
    const double text = fill[fill.size() / 2];
    const double dim = around[around.size() / 10], bright = around[around.size() * 9 / 10];
    return colour_vision::contrast(text, text > bright ? bright : (text < dim ? dim : bright));
}

class HudContrast : public scene_test::RunPictures {
protected:
    void SetUp() override {}
};

// The run's interface over the brightest grades (the first level's and the yellow glow of the
// eighth), with traffic, a combo and gems to show, at both ends of the quality range.
TEST_F(HudContrast, EveryRunTextStandsOutFromWhatIsBehindIt) {
    struct Case {
        int level;
        float quality;
    };
    for (const Case c : {Case{1, 1.0f}, Case{8, 1.0f}, Case{8, 0.2f}}) {
        level_ = c.level;
        RunPictures::SetUp();
        if (IsSkipped()) return;
        engine_->settings().setFloat("Quality", c.quality);
        engine_->settings().setInt(game::SettingsMenu::kReducedMotion, 1);
        game::Game::instance->applySettings();
        traffic();
        game::Player& p = *game::Player::instance;
        for (int i = 0; i < 30; ++i) p.EarnGem();
        for (int i = 0; i < 7; ++i) p.IncreaseCombo();
        p.ActiveShields = 1;
        loop_->step(40);
        engine_->time().timeScale = 0.0f;
        loop_->step(1);
        const engine::Image with = loop_->capture();
        std::vector<engine::TextLabel*> labels;
        engine_->find("Canvas")->getAllInChildren(labels);
        int measured = 0;
        for (engine::TextLabel* label : labels) {
            engine::Object& o = label->object();
            if (!o.activeInHierarchy() || label->text().empty() || label->color().a < 0.9f)
                continue;
            const glm::vec4 rect = engine_->service<engine::UiSystem>().nodeOf(o)->screenBounds();
            o.setActive(false);
            loop_->step(1);
            const engine::Image without = loop_->capture();
            o.setActive(true);
            const double contrast = textContrast(with, without, rect, label->color());
            if (contrast == 0.0) continue;
            ++measured;
            std::printf("level %d quality %.1f: \"%s\" %.2f\n", c.level, c.quality,
                        label->text().c_str(), contrast);
            EXPECT_GE(contrast, 4.5)
                << '"' << label->text() << "\" on level " << c.level << " at quality " << c.quality;
        }
        EXPECT_GE(measured, 6) << "level " << c.level;
        TearDown();
    }
}

}  // namespace
