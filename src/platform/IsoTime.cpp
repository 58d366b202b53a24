// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/IsoTime.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace engine {

namespace {

using Ticks = std::chrono::duration<long long, std::ratio<1, 10000000>>;
// One tick is 100 ns, a ten-millionth of a second, so seven digits write a fraction exactly; the
// %07lld in format relies on the same count.
constexpr int kFractionDigits = 7;
// Real zones lie within -12:00 and +14:00.
constexpr int kMaxOffsetHours = 14;
// The clock counts nanoseconds in 64 bits, from 1678 to 2261; years outside these are no
// time the game wrote.
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2200;

// Reads exactly `count` digits at `pos`; snprintf and from_chars never look at the locale.
bool digits(std::string_view text, std::size_t& pos, std::size_t count, int& out) {
    // On failure neither `pos` nor `out` has changed.
    if (pos + count > text.size()) return false;
    // Checked before converting, because from_chars would accept a leading minus and would stop
    // quietly at the first non-digit.
    for (std::size_t i = pos; i < pos + count; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    std::from_chars(text.data() + pos, text.data() + pos + count, out);
    pos += count;
    return true;
}

bool expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

// Up to nine digits of a second's fraction, as ticks of 100 ns.
bool fraction(std::string_view text, std::size_t& pos, long long& ticks) {
    ticks = 0;
    // The fraction is optional: without a dot the text reads as zero ticks and `pos` stays for the
    // zone.
    if (pos >= text.size() || text[pos] != '.') return true;
    ++pos;
    int n = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos, ++n) {
        // The eighth and ninth digits are accepted but dropped, being finer than a tick; a tenth
        // fails the read.
        if (n >= 9) return false;
        if (n < kFractionDigits) ticks = ticks * 10 + (text[pos] - '0');
    }
    // Scales a short fraction up to ticks: ".5" gives 5, then six more zeros make 5000000, half a
    // second.
    for (int i = n; i < kFractionDigits; ++i) ticks *= 10;
    // A dot with no digit after it is refused.
    return n > 0;
}

bool zone(std::string_view text, std::size_t& pos, int& offsetMinutes) {
    offsetMinutes = 0;
    if (pos < text.size() && text[pos] == 'Z') {
        ++pos;
        return true;
    }
    if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return false;
    const int sign = text[pos++] == '-' ? -1 : 1;
    int h = 0;
    int m = 0;
    if (!digits(text, pos, 2, h) || !expect(text, pos, ':') || !digits(text, pos, 2, m))
        return false;
    if (h > kMaxOffsetHours || m > 59) return false;
    // The sign covers the minutes as well: "-05:30" gives -330, not -270.
    offsetMinutes = sign * (h * 60 + m);
    return true;
}

}  // namespace

std::string IsoTime::format(Clock::time_point t, std::chrono::seconds utcOffset) {
    using namespace std::chrono;
    // Shifting the instant by the offset lets the plain UTC calendar arithmetic below yield the
    // zone's own date and time.
    const auto wall = time_point_cast<Ticks>(t) + utcOffset;
    // Floor, not a truncating cast: before 1970 it still gives the day that has begun, so `wall -
    // day` is never negative.
    const auto day = floor<days>(wall);
    const year_month_day date{day};
    const hh_mm_ss<Ticks> clock{wall - day};
    const long long offsetMinutes = utcOffset.count() / 60;
    // The sign is printed apart from the size, as / and % would carry it into both fields: -330
    // prints as '-', 330 / 60 = 05 and 330 % 60 = 30.
    const long long absMinutes = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%07lld%c%02lld:%02lld",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()),
                  static_cast<long long>(clock.subseconds().count()), offsetMinutes < 0 ? '-' : '+',
                  absMinutes / 60, absMinutes % 60);
    return text;
}

std::string IsoTime::local(Clock::time_point t) {
    const std::time_t seconds = Clock::to_time_t(t);
    std::tm wall{};
    localtime_r(&seconds, &wall);
    return format(t, std::chrono::seconds(wall.tm_gmtoff));
}

std::optional<IsoTime::Clock::time_point> IsoTime::parse(std::string_view text) {
    using namespace std::chrono;
    std::size_t pos = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, offsetMinutes = 0;
    long long ticks = 0;
    // The && chain reads strictly left to right, each step moving `pos` on; the last test refuses
    // anything left over after the zone.
    const bool read =
        digits(text, pos, 4, y) && expect(text, pos, '-') && digits(text, pos, 2, mo) &&
        expect(text, pos, '-') && digits(text, pos, 2, d) && expect(text, pos, 'T') &&
        digits(text, pos, 2, h) && expect(text, pos, ':') && digits(text, pos, 2, mi) &&
        expect(text, pos, ':') && digits(text, pos, 2, s) && fraction(text, pos, ticks) &&
        zone(text, pos, offsetMinutes) && pos == text.size();
    if (!read || y < kFirstYear || y > kLastYear || h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    const year_month_day date{year(y), month(static_cast<unsigned>(mo)),
                              day(static_cast<unsigned>(d))};
    // Catches days the month does not have, such as 30 February, before sys_days turns the date
    // into a day count.
    if (!date.ok()) return std::nullopt;
    const auto wall = sys_days(date) + hours(h) + minutes(mi) + seconds(s) + Ticks(ticks);
    // The offset is how far the zone is ahead of UTC, so it is taken off: 15:04:05+01:00 becomes
    // 14:04:05 UTC.
    return time_point_cast<Clock::duration>(wall - minutes(offsetMinutes));
}

}  // namespace engine
