// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

#include "platform/IsoTime.h"

using engine::IsoTime;
using namespace std::chrono;

namespace {

// 2026-12-24 15:04:05.1234567 UTC.
const IsoTime::Clock::time_point kInstant = time_point_cast<IsoTime::Clock::duration>(
    sys_days(year(2026) / 12 / 24) + hours(15) + minutes(4) + seconds(5) + nanoseconds(123456700));

// The offset moves the clock time that is written and is then appended as the zone: 15:04 UTC with
// an offset of one hour becomes 16:04 followed by +01:00, which is still the same instant.
TEST(IsoTime, WritesSevenFractionDigitsAndTheZone) {
    EXPECT_EQ(IsoTime::format(kInstant, hours(0)), "2026-12-24T15:04:05.1234567+00:00");
    EXPECT_EQ(IsoTime::format(kInstant, hours(1)), "2026-12-24T16:04:05.1234567+01:00");
    // Behind UTC across midnight and a year's end, with a half-hour zone.
    EXPECT_EQ(
        IsoTime::format(sys_days(year(2027) / 1 / 1) + minutes(10), -(hours(3) + minutes(30))),
        "2026-12-31T20:40:00.0000000-03:30");
}

TEST(IsoTime, ReadsBackTheInstantWrittenInAnyZone) {
    // The outer offsets make the local date differ from the UTC one or come close: at +14 hours
    // 15:04 on the 24th is written as 05:04 on the 25th, and parse has to take the day back again.
    for (auto offset : {hours(0), hours(1), hours(-5), hours(14), hours(-12)}) {
        SCOPED_TRACE(offset.count());
        // Exact equality is fair here, because 123456700 ns is a whole number of 100 ns steps and
        // seven digits hold it without loss.
        EXPECT_EQ(IsoTime::parse(IsoTime::format(kInstant, offset)), kInstant);
    }
    EXPECT_EQ(IsoTime::parse(IsoTime::local(kInstant)), kInstant);
    // Z stands for a zero offset, and a missing fraction reads as zero.
    EXPECT_EQ(IsoTime::parse("2026-12-24T15:04:05Z"),
              time_point_cast<IsoTime::Clock::duration>(sys_days(year(2026) / 12 / 24) + hours(15) +
                                                        minutes(4) + seconds(5)));
}

TEST(IsoTime, RefusesAnythingButAFullDateTimeAndZone) {
    // Near misses, most of them one step from a valid text: a day or hour that does not exist, a
    // dot without digits, a zone without its colon, full-width digits. The last two have the full
    // shape and real dates and must still be refused.
    for (const char* text :
         {"", "yesterday", "2026-12-24", "2026-12-24T15:04:05", "2026-12-24T15:04:05.1234567",
          "2026-02-30T10:00:00Z", "2026-13-01T10:00:00Z", "2026-12-24T24:00:00Z",
          "2026-12-24T15:60:00Z", "2026-12-24T15:04:05.Z", "2026-12-24T15:04:05.1234567+25:00",
          "2026-12-24T15:04:05+0100", "2026-12-24T15:04:05Z trailing", "-026-12-24T15:04:05Z",
          "2026-12-24T15:04:05.12345678901Z", "２０２６-12-24T15:04:05Z",
          "9999-12-31T23:59:59.9999999+14:00", "0001-01-01T00:00:00Z"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(IsoTime::parse(text).has_value());
    }
}

// A locale that writes numbers as many European ones do: "1.234,5".
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Groups of three digits, so a stream using this locale would write the year 2026 as "2.026".
    std::string do_grouping() const override { return "\3"; }
};

TEST(IsoTime, TheSameTextUnderAnotherLocale) {
    const std::string plain = IsoTime::format(kInstant, hours(2));
    // The locale owns the facet and deletes it, so the bare new does not leak. A locale built this
    // way has no name, so making it global leaves the C locale alone; setlocale has to change that
    // one separately.
    const std::locale before =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    std::string cName;
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "ar_EG.UTF-8", "fa_IR.UTF-8"})
        if (std::setlocale(LC_ALL, name)) {
            cName = name;
            break;
        }
    const std::string written = IsoTime::format(kInstant, hours(2));
    const auto read = IsoTime::parse(written);
    // Both locales go back before the checks, so a failed check cannot leave them changed for
    // later tests.
    std::setlocale(LC_ALL, "C");
    std::locale::global(before);
    EXPECT_EQ(written, plain) << "C locale: " << (cName.empty() ? "none installed" : cName);
    EXPECT_EQ(read, kInstant);
}

}  // namespace
