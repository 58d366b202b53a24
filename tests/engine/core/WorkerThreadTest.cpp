// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

#include "engine/core/WorkerThread.h"
#include "platform/TempDataDir.h"
#include "support/NoNewThreads.h"

using engine::WorkerThread;

namespace {

// A worker stuck past its owner's bound is given up on with one line, and ends by itself
// later on what it shares; one that ends in time is simply joined.
TEST(WorkerThread, GivesUpOnABusyWorkerAtTheBoundAndJoinsOneThatEnds) {
    struct Shared {
        std::promise<void> release;
        std::atomic<bool> ended{false};
    };
    auto shared = std::make_shared<Shared>();
    {
        LogCapture log;
        WorkerThread stuck;
        ASSERT_TRUE(stuck.start(
            "test reader", [shared, go = shared->release.get_future().share()](std::stop_token) {
                go.wait();
                shared->ended = true;
            }));
        stuck.stop(WorkerThread::Clock::now() + std::chrono::milliseconds(20));
        EXPECT_FALSE(shared->ended) << "stop returned while the work still runs";
        ASSERT_EQ(log.warnings.size(), 1u);
        EXPECT_NE(log.warnings[0].find("test reader"), std::string::npos) << log.warnings[0];
        EXPECT_FALSE(stuck.started());

        WorkerThread quick;
        std::atomic<bool> stopped{false};
        ASSERT_TRUE(quick.start("quick", [&stopped](std::stop_token stop) {
            while (!stop.stop_requested()) std::this_thread::yield();
            stopped = true;
        }));
        quick.stop();
        EXPECT_TRUE(stopped) << "its stop token turned and it was waited for";
        EXPECT_EQ(log.warnings.size(), 1u);
    }
    shared->release.set_value();
    for (int i = 0; i < 1000 && !shared->ended; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(shared->ended) << "the abandoned work finished on its own";
}

// Out of address space no thread starts: the worker says so and the caller does without,
// and work meant for another thread is done on the caller.
TEST(WorkerThreadDeathTest, WithoutThreadsTheCallerGoesOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            NoNewThreads cap;
            WorkerThread worker;
            bool ok = !worker.start("test reader", [](std::stop_token) {});
            ok = ok && !worker.started();
            std::future<int> answer = engine::runAsync("test work", [] { return 42; });
            ok = ok && answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready &&
                 answer.get() == 42;
            std::fprintf(stderr, ok ? "degraded\n" : "did not degrade\n");
            std::_Exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "cannot start a worker thread(.|\n)*degraded");
}

}  // namespace
