// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <memory>

#include "engine/render/Mesh.h"

namespace game {

// Roadside pieces standing on y = 0, built for the right side of the road (x > 0, with
// anything that reaches out reaching towards -x); mirror in x for the left side. The
// `body` takes the shared scenery material, the `glow` is emissive neon coloured per
// vertex.
class SceneryModels {
public:
    enum class Kind {
        NeonPylon,
        Arch,
        Palm,
        Tower,
        Billboard,
        StreetLight,
        Pyramid,
        RadioMast,
        CrystalRocks,
        LowBuilding,
    };
    static constexpr int kKindCount = 10;

    struct Piece {
        Kind kind;
        const char* name;
        std::shared_ptr<engine::Mesh> body;
        std::shared_ptr<engine::Mesh> glow;
        // Distance from the road's centre line to put the piece at; 0 means it spans the
        // road (the arch).
        float offset;
    };

    static Piece build(Kind kind);

    // The barrier along the right kerb from z0 to z1, with neon strips along its length.
    // The same all along, so it may stand still while the road streams past.
    struct Rail {
        std::shared_ptr<engine::Mesh> body;
        std::shared_ptr<engine::Mesh> glow;
        // Distance of its centre line from the road's centre line.
        float offset;
    };
    static Rail rail(float z0, float z1);

    // A city block for the right side: two rows of lit buildings from x = 19 outwards,
    // 32 units along the road either side of z = 0. Far enough out to leave the frame
    // before a piece at z = 0 passes the car, short enough to appear in the fog with it,
    // facing either way. Variants differ in their buildings.
    static Piece block(int variant);
};

}  // namespace game
