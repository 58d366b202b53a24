// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/DailyChallenge.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>

namespace game {

namespace {

using Days = std::chrono::sys_days;

std::optional<Days> parse(std::string_view text) {
    // The fixed length and dash places are checked first, so the reads below stay inside the text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int y = 0;
    unsigned m = 0, d = 0;
    auto number = [&text](std::size_t at, std::size_t length, auto& value) {
        const char* first = text.data() + at;
        const auto [end, ec] = std::from_chars(first, first + length, value);
        // Every character of the field must be used: a month of "1a" stops early and is refused.
        return ec == std::errc() && end == first + length;
    };
    if (!number(0, 4, y) || !number(5, 2, m) || !number(8, 2, d)) return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{m},
                                          std::chrono::day{d}};
    // Rejects days the calendar lacks, such as "2026-02-30".
    if (!ymd.ok()) return std::nullopt;
    return Days(ymd);
}

std::string format(Days day) {
    const std::chrono::year_month_day ymd(day);
    char text[16];
    // Zero padding gives the years 0 to 9999 ten characters, so their texts sort as the calendar
    // does and parse() reads them back.
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text;
}

// SplitMix64: spreads neighbouring days over the whole range.
std::uint64_t mix(std::uint64_t x) {
    // Each step can be undone modulo 2^64, so different inputs never share an output. Changing a
    // constant would change every day's challenge.
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

std::uint64_t rotl(std::uint64_t x, int b) {
    // `b` must lie from 1 to 63, as a shift by 64 is undefined.
    return (x << b) | (x >> (64 - b));
}

// SipHash-2-4 of `message` under a 128-bit key.
std::uint64_t sipHash(std::uint64_t k0, std::uint64_t k1, std::string_view message) {
    std::uint64_t v0 = 0x736f6d6570736575ULL ^ k0, v1 = 0x646f72616e646f6dULL ^ k1;
    std::uint64_t v2 = 0x6c7967656e657261ULL ^ k0, v3 = 0x7465646279746573ULL ^ k1;
    auto round = [&] {
        v0 += v1, v1 = rotl(v1, 13), v1 ^= v0, v0 = rotl(v0, 32);
        v2 += v3, v3 = rotl(v3, 16), v3 ^= v2;
        v0 += v3, v3 = rotl(v3, 21), v3 ^= v0;
        v2 += v1, v1 = rotl(v1, 17), v1 ^= v2, v2 = rotl(v2, 32);
    };
    const std::size_t n = message.size();
    std::size_t at = 0;
    auto word = [&](std::size_t count) {
        std::uint64_t m = 0;
        // Lowest byte first whatever the machine's byte order, and through unsigned char so that
        // bytes above 127 do not spread their sign.
        for (std::size_t i = 0; i < count; ++i)
            m |= static_cast<std::uint64_t>(static_cast<unsigned char>(message[at + i])) << (8 * i);
        return m;
    };
    for (; at + 8 <= n; at += 8) {
        const std::uint64_t m = word(8);
        v3 ^= m, round(), round(), v0 ^= m;
    }
    // The last word holds the 0 to 7 bytes left over, with the length in its top byte. Eleven
    // bytes make one full word, then a word of three bytes with 11 on top.
    const std::uint64_t last = word(n - at) | (static_cast<std::uint64_t>(n & 0xff) << 56);
    v3 ^= last, round(), round(), v0 ^= last;
    v2 ^= 0xff;
    round(), round(), round(), round();
    return v0 ^ v1 ^ v2 ^ v3;
}

}  // namespace

std::optional<DailyChallenge> DailyChallenge::forDate(std::string_view date, int levelCount) {
    const std::optional<Days> day = parse(date);
    if (!day) return std::nullopt;
    DailyChallenge c;
    // Written back from the parsed day, which is what the boards compare a date with to accept it.
    c.date = format(*day);
    // Days since 1970-01-01, so the seed depends on the date alone and not on the level count.
    const auto number = static_cast<std::uint64_t>(day->time_since_epoch().count());
    c.seed = mix(number ^ 0x52757664616c79ULL);
    const std::uint64_t draws = mix(c.seed);
    // With 5 levels the remainder 0 to 4 becomes level 1 to 5. A count below 1 is treated as 1,
    // which avoids dividing by zero.
    c.level = 1 + static_cast<int>(draws % static_cast<std::uint64_t>(std::max(levelCount, 1)));
    c.track = static_cast<std::uint32_t>(draws >> 32);
    return c;
}

std::string DailyChallenge::todayUtc() {
    return format(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
}

long long DailyChallenge::secondsToNext(std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    // At exactly midnight this is the following midnight, so the wait is 86400 seconds, not 0.
    // Rounding up makes half a second left count as 1.
    const auto midnight = floor<days>(now) + days(1);
    return duration_cast<seconds>(ceil<seconds>(midnight - now)).count();
}

std::string DailyChallenge::waitText(long long seconds) {
    // Whole minutes, rounded down: 59 seconds is "under a minute", 2700 is "45 min" and 3700 is "1
    // h 1 min".
    const long long minutes = seconds / 60;
    if (minutes < 1) return "under a minute";
    const long long hours = minutes / 60;
    const std::string rest = std::to_string(minutes % 60) + " min";
    return hours > 0 ? std::to_string(hours) + " h " + rest : rest;
}

std::string DailyChallenge::daysBefore(std::string_view date, int days) {
    const std::optional<Days> day = parse(date);
    // A negative count steps forward, which DailyBoard uses to get tomorrow.
    return day ? format(*day - std::chrono::days(days)) : std::string();
}

std::string DailyChallenge::checkCode(std::string_view key, std::string_view date, int level,
                                      int score, std::string_view assists) {
    // The key text folded into SipHash's two key words.
    std::array<std::uint64_t, 2> k{0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL};
    // Bytes 0 to 7 go into the first word, 8 to 15 into the second, and 16 starts over on the
    // first. Mixing by XOR lets the characters past the sixteenth count too.
    for (std::size_t i = 0; i < key.size(); ++i)
        k[(i / 8) % 2] ^= static_cast<std::uint64_t>(static_cast<unsigned char>(key[i]))
                          << (8 * (i % 8));
    // The bars keep the numbers apart: level 1 with score 23 and level 12 with score 3 would
    // otherwise give the same text.
    std::string message =
        std::string(date) + "|" + std::to_string(level) + "|" + std::to_string(score);
    // Appended only when present: a line without assists keeps the code it always had.
    if (!assists.empty()) message += "|" + std::string(assists);
    std::uint64_t h = sipHash(k[0], k[1], message);
    // Six letters and digits with no look-alikes (no 0/O, 1/I/L).
    static constexpr std::string_view kAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
    std::string code;
    // Takes six base-31 digits of the hash, lowest first, so there are 31^6 = 887503681 possible
    // codes.
    for (int i = 0; i < 6; ++i, h /= kAlphabet.size()) code += kAlphabet[h % kAlphabet.size()];
    return code;
}

std::string DailyChallenge::shareLine(std::string_view key, std::string_view date, int level,
                                      int score, std::string_view assists) {
    std::string line = "Ruvelta daily " + std::string(date) + " | level " + std::to_string(level) +
                       " | score " + std::to_string(score) + " | ";
    if (!assists.empty()) line += std::string(assists) + " | ";
    // The code covers the same date, level, score and assists text that the line shows, so it can
    // be computed again from the line and the key. A change to any of these must reach both.
    return line + checkCode(key, date, level, score, assists);
}

}  // namespace game
