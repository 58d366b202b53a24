// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "progress/NrbfGraph.h"

namespace game {

// Reads streams of the binary object serialization format into an NrbfGraph. Built for
// untrusted files: every length is checked against the bytes left, and nesting, the number
// of objects and slots, and the stream size are capped, so any input ends quickly in
// either a graph or an error.
class NrbfReader {
public:
    static constexpr std::size_t kMaxBytes = 4 << 20;
    // Objects plus member and array slots in one graph.
    static constexpr std::size_t kMaxNodes = 1 << 18;
    // Records nested inside member values.
    static constexpr int kMaxDepth = 64;

    // The graph of the whole stream up to its end record; nothing when the bytes are
    // malformed, truncated or beyond the limits, with the reason in `error`.
    static std::optional<NrbfGraph> read(std::span<const std::uint8_t> bytes,
                                         std::string* error = nullptr);
};

}  // namespace game
