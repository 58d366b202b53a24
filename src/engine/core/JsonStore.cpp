// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/JsonStore.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {

// Reads and writes a single JSON file so that damaged content is set aside or copied before a
// later save replaces it. load() parses the bytes under a depth limit and hands the object to the
// caller's reader, whose answer decides between setAside(), keepCopy() and plain success. save()
// writes the whole document and remembers in failureLogged_ whether the present streak of failures
// was already reported. bytes() and text() are the two halves of one encoding for strings that may
// not be UTF-8, with isUtf8() choosing the form. An empty path makes load() and save() return
// false at once.
JsonStore::JsonStore(std::filesystem::path file, std::string what, std::size_t maxBytes)
    : file_(std::move(file)), what_(std::move(what)), maxBytes_(maxBytes) {}

bool JsonStore::load(const Reader& read) {
    if (file_.empty()) return false;
    files::StoredFile stored = files::readStoredFile(file_, maxBytes_);
    // A missing file is no fault, so nothing is logged or moved.
    if (stored.status == files::StoredFile::Status::Missing) return false;
    if (stored.status == files::StoredFile::Status::Unusable) {
        setAside("cannot use the file: " + stored.error);
        return false;
    }
    // Values nested past kMaxDepth are dropped as they are parsed: copying, reading or
    // writing them again would recurse once a level, and a file of nothing but brackets
    // would overflow the stack.
    std::size_t tooDeep = 0;
    const nlohmann::json::parser_callback_t bound =
        [&tooDeep](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
            const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                               event == nlohmann::json::parse_event_t::array_start;
            // Plain values pass at any depth, so those inside the deepest kept container stay.
            // With kMaxDepth 16, a container opening at depth 15 is kept and one at depth 16 is
            // dropped.
            if (!opens || depth < kMaxDepth) return true;
            // Counted once, at the outermost level dropped.
            if (depth == kMaxDepth) ++tooDeep;
            return false;
        };
    // The last argument turns parse exceptions off: malformed text yields a discarded value, which
    // the next check catches.
    const nlohmann::json doc =
        nlohmann::json::parse(stored.bytes.begin(), stored.bytes.end(), bound, false);
    if (doc.is_discarded() || !doc.is_object()) {
        setAside("the file is not a JSON object");
        return false;
    }
    const std::optional<std::size_t> skipped = read(doc);
    if (!skipped) {
        setAside("the file holds no " + what_ + " data");
        return false;
    }
    // Both kinds of loss add up: 2 values skipped by the reader and 1 nested too deep are logged
    // as 3, and the load still succeeds.
    if (*skipped + tooDeep > 0) keepCopy(stored.bytes, *skipped + tooDeep);
    return true;
}

void JsonStore::setAside(const std::string& why) {
    // Moved rather than overwritten by the next save, so nothing of the player's is lost.
    std::string error;
    if (auto aside = files::moveAside(file_, &error)) {
        Log::warning(what_, ": ", file_.string(), ": ", why,
                     "; starting from defaults (the old file is kept as ",
                     aside->filename().string(), ")");
    } else {
        Log::warning(what_, ": ", file_.string(), ": ", why, "; starting from defaults (", error,
                     ")");
    }
}

void JsonStore::keepCopy(const files::Bytes& bytes, std::size_t skipped) {
    // The next save drops what could not be read; the copy keeps it.
    std::string error;
    auto copy = files::copyAside(file_, bytes, &error);
    Log::warning(what_, ": ", file_.string(), ": skipped ", skipped,
                 " unreadable values and kept the rest",
                 copy ? " (a copy of the file is kept as " + copy->filename().string() + ")"
                      : " (" + error + ")");
}

bool JsonStore::save(const nlohmann::json& doc, Layout layout) {
    if (file_.empty()) return false;
    std::string error;
    files::createDirectories(file_.parent_path(), &error);
    // Strings go in through `bytes`; replacing is only the net that keeps a stray one
    // from throwing.
    const int indent = layout == Layout::Indented ? 1 : -1;
    const std::string text =
        doc.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!files::writeFileAtomic(file_, text, &error)) {
        // Fail, fail, succeed, fail logs two warnings: the first failure and the one after the
        // success.
        if (!failureLogged_) Log::warning(what_, ": cannot write ", file_.string(), ": ", error);
        failureLogged_ = true;
        return false;
    }
    failureLogged_ = false;
    return true;
}

bool JsonStore::isUtf8(std::string_view text) {
    // Well-formed sequences as Unicode defines them: no overlong forms, no surrogates,
    // nothing above U+10FFFF.
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        // Bounds for the second byte only; some lead bytes narrow them, while later bytes may be
        // anything from 80 to BF.
        unsigned char low = 0x80, high = 0xBF;
        if (b < 0x80) {
            length = 1;
        } else if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            // E0 9F would begin a code point below U+0800, which fits in two bytes; ED A0 would
            // begin a surrogate.
            if (b == 0xE0) low = 0xA0;
            if (b == 0xED) high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // Refuses a sequence cut off by the end of the text; subtracting, rather than adding
        // length to i, cannot overflow.
        if (text.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return false;
        }
        i += length;
    }
    return true;
}

// One bad byte turns the whole string into hex, its ASCII part included: 41 FF becomes {"bytes":
// "41ff"}.
nlohmann::json JsonStore::bytes(std::string_view text) {
    if (isUtf8(text)) return std::string(text);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(text.size() * 2);
    for (char c : text) {
        // A plain char may be signed, and a negative value shifted right would index before
        // kDigits.
        const auto b = static_cast<unsigned char>(c);
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return {{"bytes", hex}};
}

// A second key, an odd number of digits or a non-hex character gives nothing rather than a partial
// string. Upper-case digits are read too, though bytes() writes lower case.
std::optional<std::string> JsonStore::text(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (!value.is_object() || value.size() != 1) return std::nullopt;
    auto hex = value.find("bytes");
    if (hex == value.end() || !hex->is_string()) return std::nullopt;
    const auto& digits = hex->get_ref<const std::string&>();
    if (digits.size() % 2 != 0) return std::nullopt;
    const auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(digits.size() / 2);
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = nibble(digits[i]), low = nibble(digits[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // For "c3" this is 12 * 16 + 3 = 195, the byte C3.
        out += static_cast<char>(high * 16 + low);
    }
    return out;
}

}  // namespace engine
