// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PlayerName.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/ui/TextLayout.h"

namespace engine {

namespace {

// Turns whatever text it gets into a short one-line player name, and finds a name when none is
// stored. Both the setting and the login name pass through clean, on reading as well as on
// storing, so a hand-edited setting is held to the same rules. An empty setting means that the
// login name applies.
constexpr std::uint32_t kReplacement = 0xFFFD;

// Spaces of every kind, and the control characters (tabs, line breaks) with them.
bool space(std::uint32_t cp) {
    return cp <= 0x20 || (cp >= 0x7F && cp <= 0xA0) || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
           cp == 0x205F || cp == 0x3000;
}

}  // namespace

std::string PlayerName::clean(std::string_view text) {
    std::string out;
    std::size_t count = 0;
    bool gap = false;
    for (std::uint32_t cp : decodeUtf8(text)) {
        if (cp == kReplacement) continue;
        if (space(cp)) {
            // A space is only remembered here, and only once there is output, so leading and
            // trailing ones are never written and a run becomes one.
            gap = !out.empty();
            continue;
        }
        // A pending space counts too: with 15 characters out and a gap, 15 + 2 exceeds 16, so the
        // name ends without a trailing space.
        if (count + (gap ? 2 : 1) > kMaxLength) break;
        if (gap) {
            out += ' ';
            ++count;
            gap = false;
        }
        appendUtf8(out, cp);
        ++count;
    }
    return out;
}

std::string PlayerName::systemDefault() {
    std::string name;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name) name = clean(pw->pw_name);
    if (const char* user = std::getenv("USER"); name.empty() && user) name = clean(user);
    return name.empty() ? std::string("Player") : name;
}

std::string PlayerName::read(const Settings& settings) {
    const std::string name = clean(settings.getString(kSetting, ""));
    return name.empty() ? systemDefault() : name;
}

std::string PlayerName::store(Settings& settings, std::string_view name) {
    const std::string cleaned = clean(name);
    if (cleaned.empty()) {
        if (!name.empty())
            Log::warning(
                "player name: nothing printable in the name given; the login name "
                "stands");
        settings.setString(kSetting, "");
    } else {
        settings.setString(kSetting, cleaned);
    }
    return read(settings);
}

}  // namespace engine
