#include "platform/receive_floor.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using platform::ReceiveFloorWatch;
using Clock = ReceiveFloorWatch::Clock;

const Clock::time_point kStart{};
const platform::ReceiveFloor kOneKilobytePerSecond{.bytes = 60 * 1024, .window = 60s};

TEST(ReceiveFloorWatch, JudgesEachWindowOnlyOnceItHasPassed) {
    ReceiveFloorWatch watch(kOneKilobytePerSecond, kStart);
    EXPECT_EQ(watch.WindowEnd(), kStart + 60s);
    EXPECT_FALSE(watch.FellShort(kStart + 59s)) << "a window that has not passed";

    // A byte every 59 s keeps every wait short, but a minute brings far too little.
    watch.Count(1);
    EXPECT_TRUE(watch.FellShort(kStart + 60s));
}

TEST(ReceiveFloorWatch, AWindowWithEnoughMakesWayForTheNextFromWhenItWasJudged) {
    ReceiveFloorWatch watch(kOneKilobytePerSecond, kStart);
    watch.Count(60 * 1024);
    // Judged late, as after a long write to disk: the next window runs from here.
    EXPECT_FALSE(watch.FellShort(kStart + 90s));
    EXPECT_EQ(watch.WindowEnd(), kStart + 150s);

    watch.Count(60 * 1024 - 1);
    EXPECT_TRUE(watch.FellShort(kStart + 150s)) << "the bytes of the last window do not carry";
}

TEST(ReceiveFloorWatch, WithoutAFloorNeverEnds) {
    ReceiveFloorWatch watch({}, kStart);
    EXPECT_EQ(watch.WindowEnd(), Clock::time_point::max());
    EXPECT_FALSE(watch.FellShort(kStart + 24h));
}

TEST(ReceiveFloorWatch, DescribesTheFloorForTheMessage) {
    EXPECT_EQ(ReceiveFloorWatch(kOneKilobytePerSecond, kStart).Describe(), "1 KB/s over 60 s");
    EXPECT_EQ(ReceiveFloorWatch({.bytes = 500, .window = 250ms}, kStart).Describe(),
              "2000 bytes/s over 250 ms");
}

} // namespace
