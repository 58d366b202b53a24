// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/NrbfWriter.h"

#include <algorithm>

namespace game {

using nrbf::BinaryType;
using nrbf::Record;

// Builds a stream of the binary object serialization format by appending to one buffer that only
// grows. Each record method puts out a type byte through record and then its fields, with numbers
// going through int32 and strings through text. Nothing is checked or remembered between calls, so
// the caller keeps the order: the header first, the values of a class record right after it in
// member order, the elements of an array right after its record, and messageEnd last.
void NrbfWriter::header(std::int32_t rootId) {
    record(Record::SerializedStreamHeader);
    int32(rootId);
    int32(-1);
    int32(1);
    int32(0);
}

void NrbfWriter::library(std::int32_t id, std::string_view name) {
    record(Record::BinaryLibrary);
    int32(id);
    text(name);
}

void NrbfWriter::classWithMembersAndTypes(std::int32_t id, std::string_view name,
                                          const std::vector<Member>& members,
                                          std::int32_t libraryId) {
    record(libraryId == 0 ? Record::SystemClassWithMembersAndTypes
                          : Record::ClassWithMembersAndTypes);
    int32(id);
    text(name);
    int32(static_cast<std::int32_t>(members.size()));
    // Names, type bytes and extra type information form three separate runs, so a reader pairs
    // them up by position alone.
    for (const auto& m : members) text(m.name);
    for (const auto& m : members) byte(static_cast<std::uint8_t>(m.type));
    for (const auto& m : members) {
        if (m.type == BinaryType::Primitive || m.type == BinaryType::PrimitiveArray) {
            byte(static_cast<std::uint8_t>(m.primitive));
        } else if (m.type == BinaryType::SystemClass) {
            text(m.className);
        }
    }
    if (libraryId != 0) int32(libraryId);
}

void NrbfWriter::objectString(std::int32_t id, std::string_view value) {
    record(Record::BinaryObjectString);
    int32(id);
    text(value);
}

void NrbfWriter::reference(std::int32_t id) {
    record(Record::MemberReference);
    int32(id);
}

void NrbfWriter::nulls(std::int64_t count) {
    while (count > 0) {
        // Counts up to 255 fit the one-byte form: 3 empty slots become a single record with the
        // byte 3, while 300 take the four-byte form. A count of zero or less writes nothing.
        auto run = static_cast<std::int32_t>(std::min<std::int64_t>(count, INT32_MAX));
        if (run == 1) {
            record(Record::ObjectNull);
        } else if (run < 256) {
            record(Record::ObjectNullMultiple256);
            byte(static_cast<std::uint8_t>(run));
        } else {
            record(Record::ObjectNullMultiple);
            int32(run);
        }
        count -= run;
    }
}

void NrbfWriter::arraySingleString(std::int32_t id, std::int32_t length) {
    record(Record::ArraySingleString);
    int32(id);
    int32(length);
}

void NrbfWriter::arraySinglePrimitive(std::int32_t id, std::int32_t length,
                                      nrbf::PrimitiveType type) {
    record(Record::ArraySinglePrimitive);
    int32(id);
    int32(length);
    byte(static_cast<std::uint8_t>(type));
}

void NrbfWriter::messageEnd() {
    record(Record::MessageEnd);
}

void NrbfWriter::int32(std::int32_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    // Low byte first, so 300 gives 2C 01 00 00.
    for (int i = 0; i < 4; ++i) byte(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void NrbfWriter::boolean(bool value) {
    byte(value ? 1 : 0);
}

void NrbfWriter::text(std::string_view value) {
    // The length in bytes, 7 bits per byte, low bits first.
    auto length = static_cast<std::uint32_t>(value.size());
    // The high bit marks that another length byte follows: 300 gives AC 02. The test comes at the
    // end so that an empty string still gets its length byte of 0.
    do {
        std::uint8_t b = length & 0x7F;
        length >>= 7;
        byte(length ? (b | 0x80) : b);
    } while (length);
    bytes_.insert(bytes_.end(), value.begin(), value.end());
}

}  // namespace game
