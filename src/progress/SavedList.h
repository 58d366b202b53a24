// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Assert.h"

namespace game {

// A list field of the player record. Besides its items it keeps the two numbers the save
// file records for every list, its room and its change counter, and moves them the way
// the file's own list type does, so that a record survives a load and a save unchanged.
template <class T>
class SavedList {
public:
    SavedList() = default;
    // A list as a file held it; `capacity` is raised to the item count if it is below it.
    SavedList(std::vector<T> items, std::int32_t capacity, std::int32_t version)
        : items_(std::move(items)),
          capacity_(std::max<std::int64_t>(capacity, static_cast<std::int64_t>(items_.size()))),
          version_(version) {}

    void push_back(T value) {
        if (static_cast<std::int64_t>(items_.size()) == capacity_) {
            // Empty lists get room for four, full ones twice their room.
            capacity_ = capacity_ == 0 ? 4 : std::min<std::int64_t>(capacity_ * 2, kMaxCapacity);
        }
        items_.push_back(std::move(value));
        bump();
    }
    // Replaces the item at `index`, which must exist.
    void set(std::size_t index, T value) {
        ENGINE_ASSERT(index < items_.size(), "list index out of range");
        items_[index] = std::move(value);
        bump();
    }

    const T& operator[](std::size_t index) const {
        ENGINE_ASSERT(index < items_.size(), "list index out of range");
        return items_[index];
    }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    bool contains(const T& value) const {
        return std::find(items_.begin(), items_.end(), value) != items_.end();
    }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    const std::vector<T>& items() const { return items_; }

    // Slots the file writes for this list; never below the item count.
    std::int32_t capacity() const { return static_cast<std::int32_t>(capacity_); }
    std::int32_t version() const { return version_; }

    friend bool operator==(const SavedList&, const SavedList&) = default;

private:
    static constexpr std::int64_t kMaxCapacity = 0x7FEFFFFF;

    // The counter wraps like the 32-bit one it stands for.
    void bump() { version_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(version_) + 1u); }

    std::vector<T> items_;
    std::int64_t capacity_ = 0;
    std::int32_t version_ = 0;
};

}  // namespace game
