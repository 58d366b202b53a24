// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "platform/TempDataDir.h"

namespace {

using engine::Log;

Log::RunFacts facts(std::string gl, std::string audio) {
    return {"9.8.7", std::move(gl), std::move(audio), "/data", "/assets"};
}

// The run's first line goes out once its last fact is known, and the lines logged before
// it follow it in their order; a switched-off log still writes it.
TEST(Log, TheRunsFirstLineWaitsForItsFactsAndTheLinesBeforeItFollowIt) {
    std::vector<std::string> order;
    Log::setSink([&](Log::Level, std::string_view line) { order.emplace_back(line); });
    Log::beginRun(facts("", ""));
    Log::warning("early warning");
    Log::info("early info");
    Log::runFact(Log::Fact::Gl, "Mesa llvmpipe, 4.5");
    EXPECT_TRUE(order.empty());
    Log::setEnabled(false);
    Log::info("dropped while off");
    Log::runFact(Log::Fact::Audio, "pulseaudio \"Speakers\", 48000 Hz, buffer 512 frames");
    // Given twice, a fact keeps its first value; after the line it changes nothing.
    Log::runFact(Log::Fact::Gl, "another");
    Log::setEnabled(true);
    Log::info("after");
    Log::endRun();
    Log::setSink({});
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0],
              "ruvelta 9.8.7; GL: Mesa llvmpipe, 4.5; audio: pulseaudio \"Speakers\", 48000 Hz, "
              "buffer 512 frames; data folder: /data; asset folder: /assets");
    EXPECT_EQ(order[1], "early warning");
    EXPECT_EQ(order[2], "early info");
    EXPECT_EQ(order[3], "after");
}

// Facts known at the start write the line at once; a run that ends before its facts came
// still writes the line, saying what is missing, ahead of what it held.
TEST(Log, ARunWritesItsFirstLineHoweverItEnds) {
    std::vector<std::string> order;
    Log::setSink([&](Log::Level, std::string_view line) { order.emplace_back(line); });
    Log::beginRun(facts("none (headless)", "none (headless)"));
    ASSERT_EQ(order.size(), 1u);
    EXPECT_NE(order[0].find("GL: none (headless); audio: none (headless)"), std::string::npos);
    order.clear();
    Log::beginRun(facts("", "none (offscreen)"));
    Log::warning("no offscreen context");
    Log::endRun();
    Log::setSink({});
    ASSERT_EQ(order.size(), 2u);
    EXPECT_NE(order[0].find("GL: unknown; audio: none (offscreen)"), std::string::npos);
    EXPECT_EQ(order[1], "no offscreen context");
}

}  // namespace
