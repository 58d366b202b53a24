// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "progress/NrbfFormat.h"

namespace game {

// Appends records of the binary object serialization format to a byte buffer, each in
// the exact layout the standard formatter uses.
class NrbfWriter {
public:
    // One member of a class record: its name, how its value is written, and the extra type
    // information (primitive type, or system class name).
    struct Member {
        std::string_view name;
        nrbf::BinaryType type = nrbf::BinaryType::Primitive;
        nrbf::PrimitiveType primitive = nrbf::PrimitiveType::Int32;
        std::string_view className;
    };

    void header(std::int32_t rootId);
    void library(std::int32_t id, std::string_view name);
    // A class record with member names and types; the member values follow. A library id
    // of 0 writes a system class record, which names no library.
    void classWithMembersAndTypes(std::int32_t id, std::string_view name,
                                  const std::vector<Member>& members, std::int32_t libraryId);
    void objectString(std::int32_t id, std::string_view text);
    void reference(std::int32_t id);
    // `count` empty slots of an array, in as few records as the formatter uses.
    void nulls(std::int64_t count);
    void arraySingleString(std::int32_t id, std::int32_t length);
    void arraySinglePrimitive(std::int32_t id, std::int32_t length, nrbf::PrimitiveType type);
    void messageEnd();

    // Raw values, as member values of primitive type and primitive array elements.
    void int32(std::int32_t value);
    void boolean(bool value);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    void byte(std::uint8_t value) { bytes_.push_back(value); }
    void record(nrbf::Record type) { byte(static_cast<std::uint8_t>(type)); }
    void text(std::string_view text);

    std::vector<std::uint8_t> bytes_;
};

}  // namespace game
