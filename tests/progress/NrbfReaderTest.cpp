// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

#include "SaveFixtures.h"
#include "progress/NrbfReader.h"
#include "progress/PlayerDataFile.h"

using game::NrbfGraph;
using game::NrbfReader;
using game::PlayerData;
using game::PlayerDataFile;
using game::nrbf::PrimitiveType;
using namespace savefixtures;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds streams record by record for layouts our writer never produces.
struct Stream {
    Bytes bytes;

    Stream& u8(std::uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    // Emits the low byte first, so 900 (0x384) becomes 84 03 00 00. The cast to unsigned comes
    // before the shift so that a negative value gives its two's complement bytes; -1 becomes FF FF
    // FF FF.
    Stream& i32(std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            u8(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    // The format stores a text length seven bits per byte, with the top bit meaning that more
    // follows. This writes a single length byte, so it is right only for texts under 128 bytes.
    Stream& str(std::string_view s) {
        u8(static_cast<std::uint8_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    Stream& raw(std::initializer_list<std::uint8_t> b) {
        bytes.insert(bytes.end(), b);
        return *this;
    }
    // Writes the root object id, a header id of -1 and format version 1.0. The version is fixed
    // here, so the test of another version spells its header out by hand.
    Stream& header(std::int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
    Stream& library(std::int32_t id, std::string_view name) { return u8(12).i32(id).str(name); }
    Stream& string(std::int32_t id, std::string_view s) { return u8(6).i32(id).str(s); }
    Stream& ref(std::int32_t id) { return u8(9).i32(id); }
    Stream& int32(std::int32_t v) { return u8(8).u8(8).i32(v); }
    Stream& boolean(bool v) { return u8(8).u8(1).u8(v ? 1 : 0); }
    // A class record without member types, so every value is a record of its own.
    Stream& untypedClass(std::int32_t id, std::string_view name,
                         std::initializer_list<std::string_view> members, std::int32_t library) {
        // A library id of 0 selects the record for system classes, which carries no library field.
        // Other ids select the record that has one, written after the member names. The member
        // values must follow as separate records, in the order of the names.
        u8(library ? 3 : 2).i32(id).str(name).i32(static_cast<std::int32_t>(members.size()));
        for (auto m : members) str(m);
        if (library) i32(library);
        return *this;
    }
    Stream& end() { return u8(11); }
};

// Runs the reader alone, below the save file layer, and returns its reason. An unexpected success
// is recorded as a failure here, and callers also check that the text is not empty.
std::string error(const Bytes& bytes) {
    std::string why;
    EXPECT_FALSE(NrbfReader::read(bytes, &why));
    return why;
}

TEST(NrbfReader, ReadsRecordLayoutsOtherWritersUse) {
    // The record without member types, members in another order, lists whose items are a
    // general array with a run of nulls and an object array of boxed integers.
    Stream s;
    // The member names are shuffled, so decoding passes only if values are matched by name and not
    // by position. The values written below must keep this same order.
    s.header()
        .library(2, "Some Other Game")
        .untypedClass(1, "PlayerData",
                      {"levelHits", "selectedCar", "purchasedCars", "Cannon", "ComboProtector",
                       "GemsMultiplier", "BoostingCombo", "PowerupCollection", "BoostDuration",
                       "DoubleShield", "InitialShield", "Gems", "HighestScore", "unlockedLevel",
                       "currentLevel"},
                      2);
    // These are the values of levelHits, selectedCar and purchasedCars. Objects 5 and 3 only
    // appear later in the stream, so references have to be resolved after reading. The text with
    // id 4 is inline here and is used again by the car array.
    s.ref(5).string(4, "Van").ref(3);
    // Runs from Cannon to InitialShield in the order of the names above. Alternating values make a
    // shift by one member show up in the checks.
    for (bool b : {true, false, true, false, true, false, true, false}) s.boolean(b);
    s.int32(250).int32(900).int32(12).int32(11);
    // The list has a size of 2 while its array 6 has four slots: the integers 4 and 0, then two
    // nulls. The nulls lie beyond the size, so they are unused room and not bad integers.
    s.untypedClass(5, "HitList", {"_items", "_size", "_version"}, 2).ref(6).int32(2).int32(9);
    s.untypedClass(3, "CarList", {"_size", "_items", "_version"}, 2).int32(2).ref(7).int32(2);
    // Boxed integers, then a run of two nulls.
    s.u8(16).i32(6).i32(4).int32(4).int32(0).u8(13).u8(2);
    // A general single-dimension array of strings: one inline, one shared, one null.
    s.u8(7).i32(7).u8(0).i32(1).i32(3).u8(1).string(8, "Bus").ref(4).u8(10);
    s.end();

    std::string why;
    auto data = PlayerDataFile::decode(s.bytes, &why);
    ASSERT_TRUE(data) << why;
    EXPECT_EQ(data->currentLevel, 11);
    EXPECT_EQ(data->unlockedLevel, 12);
    EXPECT_EQ(data->HighestScore, 900);
    EXPECT_EQ(data->Gems, 250);
    EXPECT_FALSE(data->InitialShield);
    EXPECT_TRUE(data->DoubleShield);
    EXPECT_TRUE(data->Cannon);
    EXPECT_FALSE(data->ComboProtector);
    // Bus is the inline text and Van comes through the reference to object 4. The third slot is
    // null and beyond the size of 2, so it counts towards the capacity of 3 but is no item.
    EXPECT_EQ(data->purchasedCars.items(), (std::vector<std::string>{"Bus", "Van"}));
    EXPECT_EQ(data->purchasedCars.capacity(), 3);
    EXPECT_EQ(data->selectedCar, "Van");
    EXPECT_EQ(data->levelHits.items(), (std::vector<int>{4, 0}));
    EXPECT_EQ(data->levelHits.version(), 9);
}

TEST(NrbfReader, ReadsEveryPrimitiveAndArrayShape) {
    Stream s;
    s.header().library(3, "Lib");
    // Typed class: Char, Decimal, Double, Int64, UInt64, SByte and a class-typed member.
    s.u8(5).i32(1).str("Thing").i32(7);
    for (auto m : {"c", "d", "x", "l", "u", "b", "o"}) s.str(m);
    // One kind byte per member: six primitives, then a member of a named class. The details for
    // all members follow together, after the last kind byte.
    s.raw({0, 0, 0, 0, 0, 0, 4});
    // Six primitive type codes in member order, then the class name and library id that belong to
    // "o". The last 3 is the library id of Thing itself and closes the class record.
    s.raw({3, 5, 6, 9, 16, 10}).str("Part").i32(3).i32(3);
    // Values of typed members have no record header. The character is the two-byte UTF-8 form of
    // U+00E9, and the decimal is stored as length-prefixed text.
    s.raw({0xC3, 0xA9}).str("1.25");
    double x = -2.5;
    std::uint8_t xb[8];
    std::memcpy(xb, &x, 8);
    s.bytes.insert(s.bytes.end(), xb, xb + 8);
    // Each 64-bit value is written as two halves, low half first. -7 followed by -1 is the
    // sign-extended Int64 -7, two more -1 halves set all 64 bits of the UInt64, and 0xFE is the
    // SByte -2.
    s.i32(-7).i32(-1).i32(-1).i32(-1).u8(0xFE);
    // The class-typed member inline: a class record, then a second object of that class.
    s.untypedClass(2, "Part", {"next"}, 3).u8(1).i32(4).i32(2).u8(10);
    // A rank-2 array of 16-bit integers with lower bounds.
    s.u8(7).i32(5).u8(5).i32(2).i32(2).i32(3).i32(1).i32(1).u8(0).u8(7);
    // The array is 2 by 3, so six elements of two bytes each must follow, low byte first. Each
    // element holds its own index.
    for (int i = 0; i < 6; ++i) s.u8(static_cast<std::uint8_t>(i)).u8(0);
    s.end();

    std::string why;
    auto graph = NrbfReader::read(s.bytes, &why);
    ASSERT_TRUE(graph) << why;
    const auto* root = graph->root();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name, "Thing");
    EXPECT_EQ(root->library, "Lib");
    EXPECT_EQ(root->member("c")->integer, 0xE9);
    EXPECT_EQ(root->member("d")->text, "1.25");
    EXPECT_EQ(root->member("x")->real, -2.5);
    EXPECT_EQ(root->member("l")->integer, -7);
    // Value keeps integers in one field, so the largest UInt64 is compared after a cast back to
    // unsigned.
    EXPECT_EQ(static_cast<std::uint64_t>(root->member("u")->integer), ~std::uint64_t{0});
    EXPECT_EQ(root->member("b")->integer, -2);
    const auto* part = graph->resolve(*root->member("o"));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->name, "Part");
    // The second object names only its own id 4 and the id 2 of the object whose class layout it
    // shares. Its name and member names therefore have to come from that earlier record.
    const auto* second = graph->resolve(*part->member("next"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->name, "Part");
    EXPECT_EQ(second->member("next")->kind, NrbfGraph::Value::Kind::Null);
    // Nothing refers to the array, so it is looked up by id. Both dimensions end up in one flat
    // list in stream order, and the lower bounds of 1 do not shift the indexes.
    const auto& grid = graph->objects.at(5);
    ASSERT_EQ(grid.values.size(), 6u);
    EXPECT_TRUE(grid.values[5].isPrimitive(PrimitiveType::Int16));
    EXPECT_EQ(grid.values[5].integer, 5);
}

// Overwrites four bytes at `offset` with `value`.
Bytes patch32(Bytes bytes, std::size_t offset, std::uint32_t value) {
    // Writes low byte first, as the stream does. The argument is a copy, so the caller's fixture
    // stays intact, and at() throws when the offset is out of range.
    for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
}

// Returns the first match. Needles begin with a record type and an object id, or with a length
// byte, to make a chance match unlikely. Without a match the result is the size, which at() then
// rejects.
std::size_t find(const Bytes& bytes, std::initializer_list<std::uint8_t> needle) {
    auto it = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
    EXPECT_NE(it, bytes.end());
    return static_cast<std::size_t>(it - bytes.begin());
}

TEST(NrbfReader, TruncatedFilesAreRejected) {
    for (const char* file : {"new.dat", "full.dat", "many.dat", "roomy.dat"}) {
        Bytes bytes = fixture(file);
        // Tries every proper prefix, from the empty file to one lacking just its last byte, so no
        // cut point may pass as a complete save.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
            EXPECT_FALSE(PlayerDataFile::decode(cut)) << file << " cut at " << n;
        }
    }
}

TEST(NrbfReader, HostileLengthsAndShapesAreRejected) {
    Bytes full = fixture("full.dat");
    // The needles are a record type and a four-byte object id, so the array length starts 5 bytes
    // in. The third needle begins at the length byte of the text "Red Car".
    std::size_t carArray = find(full, {17, 6, 0, 0, 0});
    std::size_t hitArray = find(full, {15, 7, 0, 0, 0});
    std::size_t redCar = find(full, {7, 'R', 'e', 'd'});

    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Lengths come from the file, so they must be checked before memory is reserved or sizes are
    // multiplied. For example, 65536 by 65536 is 2^32, which wraps to 0 in 32 bits and would look
    // like an empty array.
    std::vector<Case> cases = {
        {"string array of 2^31 - 1", patch32(full, carArray + 5, 0x7FFFFFFF)},
        {"string array of -2^31", patch32(full, carArray + 5, 0x80000000)},
        {"int array of 2^31 - 1", patch32(full, hitArray + 5, 0x7FFFFFFF)},
        {"string of 2^31 - 1 bytes",
         [&] {
             Bytes b = full;
             // Swaps the one-byte length for a five-byte one. Four bytes of FF give 28 set bits
             // and 07 adds three more, making 2^31 - 1.
             b.erase(b.begin() + static_cast<std::ptrdiff_t>(redCar));
             b.insert(b.begin() + static_cast<std::ptrdiff_t>(redCar),
                      {0xFF, 0xFF, 0xFF, 0xFF, 0x07});
             return b;
         }()},
        {"string length of six bytes",
         [&] {
             Bytes b = full;
             // Five bytes already cover a 32-bit length, so a fifth byte that still announces
             // another one has to end the read.
             b.erase(b.begin() + static_cast<std::ptrdiff_t>(redCar));
             b.insert(b.begin() + static_cast<std::ptrdiff_t>(redCar),
                      {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01});
             return b;
         }()},
        {"2^31 - 1 nulls",
         Stream().header().u8(17).i32(1).i32(0x7FFFFFFF).u8(14).i32(0x7FFFFFFF).end().bytes},
        {"nulls past the end", Stream().header().u8(17).i32(1).i32(2).u8(13).u8(3).end().bytes},
        {"a rank of 2^31 - 1", Stream().header().u8(7).i32(1).u8(0).i32(0x7FFFFFFF).end().bytes},
        {"2^16 by 2^16 elements",
         Stream().header().u8(7).i32(1).u8(2).i32(2).i32(65536).i32(65536).u8(1).end().bytes},
        {"2^31 - 1 members", Stream().header().u8(2).i32(1).str("X").i32(0x7FFFFFFF).end().bytes},
        {"no end record", Stream().header().string(1, "PlayerData").bytes},
        {"no root object", Stream().header(9).string(1, "PlayerData").end().bytes},
        {"an object id used twice", Stream().header().string(1, "a").string(1, "b").end().bytes},
        {"a class of an unknown library",
         Stream().header().untypedClass(1, "PlayerData", {}, 5).end().bytes},
        {"an unknown record", Stream().header().u8(21).end().bytes},
        {"a reference at the top", Stream().header().ref(1).end().bytes},
        {"version 2 of the format", Stream().u8(0).i32(1).i32(-1).i32(2).i32(0).end().bytes},
    };
    // Many arrays whose runs of nulls add up past the slot limit.
    Stream manyNulls;
    manyNulls.header();
    // Each array takes 14 bytes and claims 65536 slots, so 896 bytes ask for 4194304 slots. Every
    // array is complete by itself; only a total kept across arrays can catch this.
    for (std::int32_t id = 1; id <= 64; ++id) manyNulls.u8(17).i32(id).i32(65536).u8(14).i32(65536);
    cases.push_back({"64 arrays of 2^16 nulls", manyNulls.end().bytes});
    // Classes nested inline far deeper than any save.
    Stream deep;
    deep.header();
    // The single member x of each class takes the next class record as its value, so every object
    // sits inside the one before it. Unbounded recursion would run out of stack here.
    for (std::int32_t id = 1; id <= 100000; ++id) deep.untypedClass(id, "PlayerData", {"x"}, 0);
    cases.push_back({"100000 nested objects", deep.end().bytes});

    for (const auto& c : cases) {
        // Each case goes through both layers: the reader has to give a reason, and the save
        // decoder has to pass the failure on.
        EXPECT_FALSE(error(c.bytes).empty()) << c.what;
        EXPECT_FALSE(PlayerDataFile::decode(c.bytes)) << c.what;
    }
}

TEST(PlayerDataFile, WrongRecordsAreRejectedWithTheReason) {
    Bytes full = fixture("full.dat");
    Bytes fresh = fixture("new.dat");
    // Matches fifteen member kinds, the twelve leading zeros being primitives, followed by the
    // first type code. Offset 15 is therefore the type of currentLevel, and offset 19 that of
    // InitialShield, the fifth member.
    std::size_t types = find(fresh, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 1, 3, 8});
    // A reference to object 3 followed directly by text record 4, which are the values of
    // purchasedCars and selectedCar. The referenced id starts one byte in.
    std::size_t carsRef = find(full, {9, 3, 0, 0, 0, 6, 4});
    std::size_t hitItems = find(full, {15, 7, 0, 0, 0});
    std::size_t carItems = find(full, {9, 6, 0, 0, 0});

    struct Case {
        const char* what;
        Bytes bytes;
        const char* reason;
    };
    // Takes its bytes by value and returns the changed copy, so the cases can share one fixture.
    auto at = [](Bytes b, std::size_t offset, std::uint8_t v) {
        b.at(offset) = v;
        return b;
    };
    // The streams stay well formed while the content no longer fits the record, and the reason has
    // to name the culprit. Offset 9 turns PlayerData into PlayerDatb, and offset 4, counted from
    // the length byte, turns Gems into Gemz.
    Case cases[] = {
        {"another root class", at(fresh, find(fresh, {'P', 'l', 'a', 'y', 'e', 'r'}) + 9, 'b'),
         "root object"},
        {"a string at the root", Stream().header().string(1, "PlayerData").end().bytes,
         "root object"},
        {"a missing member", at(fresh, find(fresh, {4, 'G', 'e', 'm', 's'}) + 4, 'z'), "Gems"},
        // Same sizes, other types: a float level, a byte flag.
        {"currentLevel as Single", at(fresh, types + 15, 11), "currentLevel"},
        {"InitialShield as Byte", at(fresh, types + 19, 2), "InitialShield"},
        {"car list pointing at the hit list", patch32(full, carsRef + 1, 5), "purchasedCars"},
        {"car list holding itself", patch32(full, carItems + 1, 3), "purchasedCars"},
        {"the root holding itself", patch32(full, carsRef + 1, 1), "purchasedCars"},
        {"unsigned hits", at(full, hitItems + 9, 15), "levelHits"},
        {"room for 70000 cars",
         [] {
             Bytes b = fixture("roomy.dat");
             // Array length and null run are raised together, from 299 nulls (0x12B) to 69999,
             // leaving one slot for the car. The array still adds up, so the list limit has to be
             // what refuses it.
             b = patch32(b, find(b, {17, 6, 0, 0, 0}) + 5, 70000);
             return patch32(b, find(b, {14, 0x2B, 1, 0, 0}) + 1, 69999);
         }(),
         "purchasedCars is too long"},
        {"a file of over a megabyte",
         [&] {
             Bytes b = fresh;
             // One byte over the limit, padded with zeros behind a valid save. The expected reason
             // shows that size is reported before anything about the content.
             b.resize(PlayerDataFile::kMaxFileBytes + 1);
             return b;
         }(),
         "too large"},
        {"selectedCar pointing at a list",
         [&] {
             // The inline string becomes a reference to the car list.
             Bytes b = fresh;
             std::size_t text = find(b, {9, 3, 0, 0, 0, 6, 4}) + 5;
             auto from = b.begin() + static_cast<std::ptrdiff_t>(text);
             // An inline text takes one type byte, four id bytes, one length byte and the text, so
             // a text of 11 bytes means erasing 17. The length is read before the erase moves it.
             b.erase(from, from + 5 + 1 + b[text + 5]);
             Bytes ref{9, 3, 0, 0, 0};
             b.insert(b.begin() + static_cast<std::ptrdiff_t>(text), ref.begin(), ref.end());
             return b;
         }(),
         "selectedCar"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(PlayerDataFile::decode(c.bytes, &why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}

}  // namespace
