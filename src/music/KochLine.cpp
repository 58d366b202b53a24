// SPDX-License-Identifier: GPL-3.0-or-later
#include "music/KochLine.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/LineRenderer.h"

namespace game {

// Draws the outline built by KochGenerator::awake(), which must have run before start() hands
// `position` to the line drawer. Every frame then blends the flat and bent outlines by the beat
// band, smooths the result if asked, and passes it on. The blend buffer is sized once in start(),
// so the outlines must keep their length afterwards.
void KochLine::start() {
    lineRenderer = object().get<engine::LineRenderer>();
    if (!lineRenderer) {
        engine::Log::warning("KochLine: \"", object().name(), "\" has no line drawer to draw on");
        return;
    }
    lineRenderer->setEnabled(true);
    lineRenderer->useWorldSpace = false;
    lineRenderer->loop = true;
    lineRenderer->setPositions(position);
    lerpPosition.assign(position.size(), glm::vec3(0.0f));
}

void KochLine::frameStep() {
    // Without a generation step both outlines are the same polygon, and the one set in start()
    // stays.
    if (generationCount == 0 || !lineRenderer) return;
    // The clamp keeps loud bands from pushing points past the bent outline: band 5 gives 0.5, and
    // 10 or more gives 1.
    const float strength = std::clamp(getAudioStrength(), 0.0f, 1.0f);
    for (std::size_t i = 0; i < position.size(); ++i)
        lerpPosition[i] = position[i] + (targetPosition[i] - position[i]) * strength;
    if (useBezierCurves) {
        BezierCurve(lerpPosition, bezierVertexCount, bezierPosition);
        lineRenderer->setPositions(bezierPosition);
    } else {
        lineRenderer->setPositions(lerpPosition);
    }
}

float KochLine::getAudioStrength() const {
    return beatBand() / 10.0f;
}

}  // namespace game
