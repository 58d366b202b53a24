// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "progress/NrbfFormat.h"

namespace game {

// One serialized object graph as read from a stream: every object by its id, with
// references between them left as ids so that cycles and sharing need no special care.
struct NrbfGraph {
    // A member or array slot.
    struct Value {
        enum class Kind : std::uint8_t { Null, Primitive, Reference };
        Kind kind = Kind::Null;
        nrbf::PrimitiveType type = nrbf::PrimitiveType::Null;
        // Booleans, characters (code point), integers, times (raw ticks); unsigned 64-bit
        // values keep their bits.
        std::int64_t integer = 0;
        double real = 0.0;
        // Decimals, which the format writes as text.
        std::string text;
        std::int32_t id = 0;

        bool isPrimitive(nrbf::PrimitiveType t) const {
            return kind == Kind::Primitive && type == t;
        }
    };

    struct Object {
        enum class Kind : std::uint8_t { Class, Array, String };
        Kind kind = Kind::Class;
        // Class name, and its library's name (empty for system classes).
        std::string name;
        std::string library;
        // Shared by every object of one class.
        std::shared_ptr<const std::vector<std::string>> memberNames;
        // Member values in member order, or array elements in storage order.
        std::vector<Value> values;
        // The text of a string object.
        std::string text;

        // The value of the member named `member`, or null when there is none.
        const Value* member(const std::string& member) const;
    };

    std::int32_t rootId = 0;
    std::unordered_map<std::int32_t, Object> objects;

    // The object `value` refers to, or null when it is no reference or dangles.
    const Object* resolve(const Value& value) const;
    const Object* root() const;
};

}  // namespace game
