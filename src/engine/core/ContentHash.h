// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace engine {

// A file's name by its content: 64-bit FNV-1a of its bytes (cheap, well known and the same on
// every machine) and their count, as "<16 hex digits>-<size>". Fed in pieces of any size.
class ContentHash {
public:
    void add(const std::uint8_t* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) hash_ = (hash_ ^ bytes[i]) * kPrime;
        size_ += count;
    }
    std::uint64_t size() const { return size_; }
    std::string key() const {
        char text[48];
        std::snprintf(text, sizeof text, "%016llx-%llu", static_cast<unsigned long long>(hash_),
                      static_cast<unsigned long long>(size_));
        return text;
    }

private:
    static constexpr std::uint64_t kOffset = 0xcbf29ce484222325ULL;
    static constexpr std::uint64_t kPrime = 0x100000001b3ULL;
    std::uint64_t hash_ = kOffset;
    std::uint64_t size_ = 0;
};

}  // namespace engine
