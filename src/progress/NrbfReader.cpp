// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/NrbfReader.h"

#include <bit>
#include <cstring>
#include <map>
#include <memory>

namespace game {

namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;
using nrbf::Record;
using Value = NrbfGraph::Value;
using Object = NrbfGraph::Object;

// Parses a serialized object stream from memory into an NrbfGraph, or stops with a message at the
// first thing it cannot accept. Parser::run checks the header, then passes tags to record until
// the end record. Class and array records recurse through value for their contents, and an object
// enters the graph once those are read. References stay ids, so they may point to objects that
// come later. Library names and class descriptions are kept for later records to use. Limits on
// bytes, nodes and depth bound the work a stream can ask for.
constexpr std::int64_t kMaxRank = 32;

// What a class record says about its members; later ClassWithId records reuse it.
struct ClassInfo {
    // For a typed class, types and primitives run parallel to memberNames, and primitives holds
    // Null where a member has no primitive type. For an untyped class both stay empty.
    std::string name;
    std::string library;
    std::shared_ptr<const std::vector<std::string>> memberNames;
    bool typed = false;
    std::vector<BinaryType> types;
    std::vector<PrimitiveType> primitives;
};

// Code 4 has no type. Null (17) and String (18) are left out because primitive has no raw form to
// read for them.
bool isPrimitiveType(std::uint8_t code) {
    return code >= 1 && code <= 16 && code != 4;
}

// Serves a single stream: run moves the graph out at the end. Methods that return bool have
// already recorded the error when they return false, so callers just pass the failure up.
class Parser {
public:
    explicit Parser(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::optional<NrbfGraph> run() {
        if (bytes_.size() > NrbfReader::kMaxBytes) return fail("stream is too large");
        std::uint8_t tag = 0;
        if (!u8(tag) || tag != static_cast<std::uint8_t>(Record::SerializedStreamHeader)) {
            return fail("no stream header");
        }
        // The header id is read to step past it; just the root id and the version matter here.
        std::int32_t rootId = 0, headerId = 0, major = 0, minor = 0;
        if (!i32(rootId) || !i32(headerId) || !i32(major) || !i32(minor)) return fail("truncated");
        if (major != 1 || minor != 0) return fail("unknown format version");
        graph_.rootId = rootId;
        for (;;) {
            if (!u8(tag)) return fail("truncated: no end record");
            if (tag == static_cast<std::uint8_t>(Record::MessageEnd)) break;
            Value value;
            std::int64_t nulls = 0;
            std::size_t before = graph_.objects.size();
            if (!record(tag, value, nulls, 0)) return std::nullopt;
            // A null, a bare primitive or a reference adds no object. Between top-level records it
            // would belong to nothing, so the unchanged count gives it away.
            if (graph_.objects.size() == before) return fail("a stray value between objects");
        }
        // Checked after the whole stream is read, since the root may come anywhere in it.
        if (!graph_.root()) return fail("the root object is missing");
        return std::move(graph_);
    }

    const std::string& error() const { return error_; }

private:
    std::nullopt_t fail(const std::string& why) {
        // The first message wins, because it names the actual cause and the byte where reading
        // stood.
        if (error_.empty()) error_ = why + " (at byte " + std::to_string(pos_) + ")";
        return std::nullopt;
    }
    bool failed(const std::string& why) {
        fail(why);
        return false;
    }

    // pos_ moves just after a check against this value, so it stays within the stream and the
    // subtraction cannot wrap.
    std::size_t left() const { return bytes_.size() - pos_; }

    bool take(void* out, std::size_t n) {
        if (left() < n) return failed("truncated");
        // Copying avoids reading through a misaligned pointer, as values sit at arbitrary offsets
        // in the stream.
        std::memcpy(out, bytes_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    bool u8(std::uint8_t& out) { return take(&out, 1); }
    template <class T>
    bool little(T& out) {
        // The stream's little-endian bytes are copied unchanged, so a big-endian build must stop
        // here instead of reading swapped numbers.
        static_assert(std::endian::native == std::endian::little);
        return take(&out, sizeof(T));
    }
    bool i32(std::int32_t& out) { return little(out); }

    // A count or id that must not be negative.
    bool count(std::int32_t& out) {
        if (!i32(out)) return false;
        return out >= 0 || failed("negative length");
    }

    // Charges n objects or slots to one budget for the whole stream, before the memory for them is
    // taken. nodes_ never passes the limit, so comparing with the remainder cannot overflow, as
    // adding first could.
    bool spend(std::size_t n) {
        if (n > NrbfReader::kMaxNodes - nodes_) return failed("too many objects or slots");
        nodes_ += n;
        return true;
    }

    // Length-prefixed UTF-8 text: 7 bits of length per byte, at most five bytes.
    bool text(std::string& out) {
        std::uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            std::uint8_t b = 0;
            if (!u8(b)) return false;
            // The fifth byte has room for just three more bits of a 31-bit length. The test also
            // refuses a set continuation bit, which ends the loop here at the latest.
            if (shift == 28 && b > 0x07) return failed("string length out of range");
            // Low bits come first: the bytes 0xAC 0x02 give 0x2C + (2 << 7) = 44 + 256 = 300.
            length |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
        }
        // Checked before assign, so a false length cannot cause a large allocation or a read past
        // the end.
        if (length > left()) return failed("truncated string");
        out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        return true;
    }

    // Reads a bare value whose type is already known from a class, an array or a typed record.
    // Whole numbers, characters and times land in integer, floating-point values in real and
    // decimals in text.
    bool primitive(PrimitiveType type, Value& out) {
        out.kind = Value::Kind::Primitive;
        out.type = type;
        switch (type) {
            case PrimitiveType::Boolean:
            case PrimitiveType::Byte: {
                std::uint8_t v = 0;
                if (!u8(v)) return false;
                out.integer = v;
                return true;
            }
            case PrimitiveType::SByte: {
                std::int8_t v = 0;
                if (!little(v)) return false;
                out.integer = v;
                return true;
            }
            case PrimitiveType::Char:
                return utf8Char(out);
            case PrimitiveType::Decimal:
                return text(out.text);
            case PrimitiveType::Int16:
                return integer<std::int16_t>(out);
            case PrimitiveType::UInt16:
                return integer<std::uint16_t>(out);
            case PrimitiveType::Int32:
                return integer<std::int32_t>(out);
            case PrimitiveType::UInt32:
                return integer<std::uint32_t>(out);
            case PrimitiveType::Int64:
            case PrimitiveType::TimeSpan:
            case PrimitiveType::DateTime:
                return integer<std::int64_t>(out);
            case PrimitiveType::UInt64: {
                std::uint64_t v = 0;
                if (!little(v)) return false;
                // Keeps the bit pattern, so the largest unsigned value is stored as -1 and must be
                // cast back by whoever reads it.
                out.integer = static_cast<std::int64_t>(v);
                return true;
            }
            case PrimitiveType::Single: {
                float v = 0;
                if (!little(v)) return false;
                out.real = v;
                return true;
            }
            case PrimitiveType::Double:
                return little(out.real);
            default:
                return failed("not a primitive type");
        }
    }

    template <class T>
    bool integer(Value& out) {
        T v{};
        if (!little(v)) return false;
        out.integer = static_cast<std::int64_t>(v);
        return true;
    }

    bool utf8Char(Value& out) {
        std::uint8_t lead = 0;
        if (!u8(lead)) return false;
        // The lead byte's high bits tell how many bytes follow; a continuation byte in this place
        // matches no case and is refused.
        int extra = lead < 0x80           ? 0
                    : (lead >> 5) == 0x6  ? 1
                    : (lead >> 4) == 0xE  ? 2
                    : (lead >> 3) == 0x1E ? 3
                                          : -1;
        if (extra < 0) return failed("bad character");
        // The mask strips the length marker, leaving 5, 4 or 3 bits for 1, 2 or 3 further bytes.
        // For 0xC3 0xA9 that is 3, then (3 << 6) | 0x29 = 233.
        std::uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int i = 0; i < extra; ++i) {
            std::uint8_t b = 0;
            if (!u8(b)) return false;
            if ((b & 0xC0) != 0x80) return failed("bad character");
            code = (code << 6) | (b & 0x3F);
        }
        out.integer = code;
        return true;
    }

    // The smallest number of bytes one element of `type` takes, to reject impossible
    // lengths before reading them.
    static std::size_t minSize(PrimitiveType type) {
        // Characters and decimals vary in length but take at least one byte, so they share the
        // default with the one-byte types.
        switch (type) {
            case PrimitiveType::Int16:
            case PrimitiveType::UInt16:
                return 2;
            case PrimitiveType::Int32:
            case PrimitiveType::UInt32:
            case PrimitiveType::Single:
                return 4;
            case PrimitiveType::Int64:
            case PrimitiveType::UInt64:
            case PrimitiveType::Double:
            case PrimitiveType::TimeSpan:
            case PrimitiveType::DateTime:
                return 8;
            default:
                return 1;
        }
    }

    bool primitiveType(PrimitiveType& out) {
        std::uint8_t code = 0;
        if (!u8(code)) return false;
        if (!isPrimitiveType(code)) return failed("unknown primitive type");
        out = static_cast<PrimitiveType>(code);
        return true;
    }

    // Stores a finished object and makes ref a reference to it, so nested objects end up in the
    // graph's map and their owners hold ids. Each id may be used once, and 0 is refused.
    bool newObject(std::int32_t id, Object object, Value& ref) {
        if (id == 0) return failed("object id 0");
        if (!spend(1)) return false;
        auto [it, fresh] = graph_.objects.emplace(id, std::move(object));
        if (!fresh) return failed("object id " + std::to_string(id) + " used twice");
        ref = {};
        ref.kind = Value::Kind::Reference;
        ref.id = id;
        return true;
    }

    // One record in a value position. Libraries before it are read on the way; a run of
    // nulls comes back in `nulls` (only arrays accept those).
    bool value(Value& out, std::int64_t& nulls, int depth) {
        std::uint8_t tag = 0;
        if (!u8(tag)) return false;
        return record(tag, out, nulls, depth);
    }

    bool record(std::uint8_t tag, Value& out, std::int64_t& nulls, int depth) {
        // Members and elements recurse with depth + 1, so this limit keeps a deeply nested stream
        // from exhausting the call stack.
        if (depth > NrbfReader::kMaxDepth) return failed("objects nested too deeply");
        nulls = 0;
        out = {};
        // A library record is not a value, so the loop stores it and moves on to the next tag.
        while (tag == static_cast<std::uint8_t>(Record::BinaryLibrary)) {
            if (!library()) return false;
            if (!u8(tag)) return false;
        }
        switch (static_cast<Record>(tag)) {
            case Record::ClassWithId:
                return classWithId(out, depth);
            case Record::SystemClassWithMembers:
                return classRecord(false, false, out, depth);
            case Record::ClassWithMembers:
                return classRecord(false, true, out, depth);
            case Record::SystemClassWithMembersAndTypes:
                return classRecord(true, false, out, depth);
            case Record::ClassWithMembersAndTypes:
                return classRecord(true, true, out, depth);
            case Record::BinaryObjectString: {
                std::int32_t id = 0;
                Object object;
                object.kind = Object::Kind::String;
                // The order of the calls is the order of the fields in the stream, and the first
                // failure stops the rest.
                return i32(id) && text(object.text) && newObject(id, std::move(object), out);
            }
            case Record::BinaryArray:
                return binaryArray(out, depth);
            case Record::MemberPrimitiveTyped: {
                PrimitiveType type{};
                return primitiveType(type) && primitive(type, out);
            }
            case Record::MemberReference:
                out.kind = Value::Kind::Reference;
                // The target may not have been read yet, so the id is not checked;
                // NrbfGraph::resolve gives null if it never appears.
                return i32(out.id);
            case Record::ObjectNull:
                return true;
            case Record::ObjectNullMultiple256: {
                std::uint8_t n = 0;
                if (!u8(n)) return false;
                nulls = n;
                // A run of zero must fail, because callers take nulls == 0 to mean that one
                // ordinary value was read.
                return nulls > 0 || failed("empty run of nulls");
            }
            case Record::ObjectNullMultiple: {
                std::int32_t n = 0;
                if (!count(n)) return false;
                nulls = n;
                return nulls > 0 || failed("empty run of nulls");
            }
            case Record::ArraySinglePrimitive:
                return singlePrimitiveArray(out);
            case Record::ArraySingleObject:
            case Record::ArraySingleString: {
                std::int32_t id = 0, length = 0;
                if (!i32(id) || !count(length)) return false;
                return elements(id, length, out, depth);
            }
            default:
                return failed("unknown record type " + std::to_string(tag));
        }
    }

    bool library() {
        std::int32_t id = 0;
        std::string name;
        if (!i32(id) || !text(name)) return false;
        // Libraries count against the node budget too, though they add no object to the graph.
        if (!spend(1)) return false;
        if (!libraries_.emplace(id, std::move(name)).second) return failed("library id used twice");
        return true;
    }

    // Reads a class description together with its first object. The two flags say which optional
    // parts the record has: member types, and the id of a library that must already have been
    // read.
    bool classRecord(bool typed, bool withLibrary, Value& out, int depth) {
        std::int32_t id = 0, memberCount = 0;
        ClassInfo info;
        info.typed = typed;
        if (!i32(id) || !text(info.name) || !count(memberCount)) return false;
        // Each member name takes at least its one-byte length.
        if (static_cast<std::size_t>(memberCount) > left()) return failed("truncated members");
        // Names and values.
        if (!spend(2 * static_cast<std::size_t>(memberCount))) return false;
        std::vector<std::string> names(static_cast<std::size_t>(memberCount));
        for (auto& name : names) {
            if (!text(name)) return false;
        }
        info.memberNames = std::make_shared<const std::vector<std::string>>(std::move(names));
        if (typed && !memberTypes(info)) return false;
        if (withLibrary) {
            std::int32_t libraryId = 0;
            if (!i32(libraryId)) return false;
            auto it = libraries_.find(libraryId);
            if (it == libraries_.end())
                return failed("unknown library " + std::to_string(libraryId));
            info.library = it->second;
        }
        // Checked before emplace, which would keep the old entry and read this object's members by
        // the wrong description.
        if (classes_.count(id)) return failed("object id " + std::to_string(id) + " used twice");
        // Stored before the members are read, so nested objects can already name this class by id.
        // Nested classes grow the map meanwhile, but std::map keeps references to its entries
        // valid.
        auto& stored = classes_.emplace(id, std::move(info)).first->second;
        return members(id, stored, out, depth);
    }

    bool memberTypes(ClassInfo& info) {
        std::size_t n = info.memberNames->size();
        if (n > left()) return failed("truncated member types");
        info.types.resize(n);
        info.primitives.assign(n, PrimitiveType::Null);
        for (auto& type : info.types) {
            std::uint8_t code = 0;
            if (!u8(code)) return false;
            if (code > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
                return failed("unknown member type");
            }
            type = static_cast<BinaryType>(code);
        }
        // A second pass is needed because the stream lists the type codes of all members first and
        // their extra information afterwards.
        for (std::size_t i = 0; i < n; ++i) {
            if (!typeInfo(info.types[i], info.primitives[i])) return false;
        }
        return true;
    }

    // The extra information that follows some member and element types.
    bool typeInfo(BinaryType type, PrimitiveType& primitiveOut) {
        // Class names and library ids are read to reach the next field and then dropped; nothing
        // checks a member's value against them.
        std::string ignored;
        switch (type) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                return primitiveType(primitiveOut);
            case BinaryType::SystemClass:
                return text(ignored);
            case BinaryType::Class: {
                std::int32_t libraryId = 0;
                return text(ignored) && i32(libraryId);
            }
            default:
                return true;
        }
    }

    bool classWithId(Value& out, int depth) {
        std::int32_t id = 0, metadataId = 0;
        if (!i32(id) || !i32(metadataId)) return false;
        auto it = classes_.find(metadataId);
        if (it == classes_.end()) return failed("unknown class " + std::to_string(metadataId));
        // Member names are shared with the first object of the class, so only the values are
        // charged here; newObject charges the object itself.
        if (!spend(it->second.memberNames->size())) return false;
        return members(id, it->second, out, depth);
    }

    bool members(std::int32_t id, const ClassInfo& info, Value& out, int depth) {
        Object object;
        object.kind = Object::Kind::Class;
        object.name = info.name;
        object.library = info.library;
        object.memberNames = info.memberNames;
        object.values.resize(info.memberNames->size());
        for (std::size_t i = 0; i < object.values.size(); ++i) {
            // Typed primitives are raw bytes without a tag. Other members, and all members of an
            // untyped class, come as records. The typed flag is tested first because types is
            // empty for an untyped class.
            if (info.typed && info.types[i] == BinaryType::Primitive) {
                if (!primitive(info.primitives[i], object.values[i])) return false;
                continue;
            }
            std::int64_t nulls = 0;
            if (!value(object.values[i], nulls, depth + 1)) return false;
            // Each member has a slot of its own, so even a run of one null is refused.
            if (nulls != 0) return failed("a run of nulls among members");
        }
        return newObject(id, std::move(object), out);
    }

    bool singlePrimitiveArray(Value& out) {
        std::int32_t id = 0, length = 0;
        PrimitiveType type{};
        if (!i32(id) || !count(length) || !primitiveType(type)) return false;
        return primitiveElements(id, length, type, out);
    }

    bool primitiveElements(std::int32_t id, std::int64_t length, PrimitiveType type, Value& out) {
        // Dividing instead of multiplying avoids overflow. With 10 bytes left, 4-byte elements
        // allow a length of at most 2.
        if (static_cast<std::uint64_t>(length) > left() / minSize(type)) {
            return failed("array longer than the stream");
        }
        if (!spend(static_cast<std::size_t>(length))) return false;
        Object object;
        object.kind = Object::Kind::Array;
        object.values.resize(static_cast<std::size_t>(length));
        for (auto& element : object.values) {
            if (!primitive(type, element)) return false;
        }
        return newObject(id, std::move(object), out);
    }

    // Elements written as records, where runs of nulls may stand for many slots.
    bool elements(std::int32_t id, std::int64_t length, Value& out, int depth) {
        // A length above the limit is cut to one past it, which is enough for spend to refuse.
        // This must come before the reserve, which would otherwise trust the stream's number.
        if (!spend(static_cast<std::size_t>(
                std::min<std::int64_t>(length, NrbfReader::kMaxNodes + 1)))) {
            return false;
        }
        Object object;
        object.kind = Object::Kind::Array;
        object.values.reserve(static_cast<std::size_t>(length));
        while (static_cast<std::int64_t>(object.values.size()) < length) {
            Value element;
            std::int64_t nulls = 0;
            if (!value(element, nulls, depth + 1)) return false;
            // A single null record also arrives with nulls at 0, and is stored as one element of
            // kind Null.
            if (nulls == 0) {
                object.values.push_back(std::move(element));
                continue;
            }
            // With 5 slots of which 3 are filled, a run of 2 fits and a run of 3 is refused.
            if (nulls > length - static_cast<std::int64_t>(object.values.size())) {
                return failed("run of nulls past the end of an array");
            }
            // The added slots are default values, whose kind is Null.
            object.values.resize(object.values.size() + static_cast<std::size_t>(nulls));
        }
        return newObject(id, std::move(object), out);
    }

    // Reads the general array record, of any shape and rank. Dimensions are multiplied into a
    // single element count and not kept, so the graph holds a flat list in storage order.
    bool binaryArray(Value& out, int depth) {
        std::int32_t id = 0, rank = 0;
        std::uint8_t shape = 0;
        if (!i32(id) || !u8(shape) || !i32(rank)) return false;
        if (shape > 5) return failed("unknown array shape");
        if (rank < 1 || rank > kMaxRank) return failed("bad array rank");
        std::int64_t total = 1;
        for (std::int32_t i = 0; i < rank; ++i) {
            std::int32_t length = 0;
            if (!count(length)) return false;
            total *= length;
            // Tested after each dimension, so the product is cut off early instead of growing
            // through up to 32 factors. Dimensions of 100 and 20 give 2000 slots, and a zero
            // length gives an empty array.
            if (total > static_cast<std::int64_t>(NrbfReader::kMaxNodes)) {
                return failed("too many objects or slots");
            }
        }
        // The three offset shapes carry a lower bound per dimension.
        if (shape >= 3) {
            for (std::int32_t i = 0; i < rank; ++i) {
                // Lower bounds are read to step past them; elements are indexed from 0 in the
                // graph whatever the bounds say.
                std::int32_t lowerBound = 0;
                if (!i32(lowerBound)) return false;
            }
        }
        std::uint8_t code = 0;
        if (!u8(code)) return false;
        if (code > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
            return failed("unknown element type");
        }
        auto type = static_cast<BinaryType>(code);
        PrimitiveType primitiveType = PrimitiveType::Null;
        if (!typeInfo(type, primitiveType)) return false;
        // Primitive elements follow as raw bytes without tags. The other types, primitive arrays
        // included, are written as one record per element or run of nulls.
        if (type == BinaryType::Primitive) return primitiveElements(id, total, primitiveType, out);
        return elements(id, total, out, depth);
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    std::size_t nodes_ = 0;
    std::string error_;
    NrbfGraph graph_;
    std::map<std::int32_t, std::string> libraries_;
    std::map<std::int32_t, ClassInfo> classes_;
};

}  // namespace

std::optional<NrbfGraph> NrbfReader::read(std::span<const std::uint8_t> bytes, std::string* error) {
    Parser parser(bytes);
    auto graph = parser.run();
    // The caller's text is touched only on failure, and error may be null when the reason is not
    // wanted.
    if (!graph && error) *error = parser.error();
    return graph;
}

}  // namespace game
