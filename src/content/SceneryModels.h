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
};

}  // namespace game
