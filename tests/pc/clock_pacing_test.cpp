#include "pc/clock_pacing.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace {

// The host's clock as a script: each reading takes the next value; a sleep moves the clock
// on to the next tick, as a real one would have.
struct ScriptedClock {
    std::vector<std::uint64_t> ticks;
    std::size_t next = 0;
    int sleeps = 0;
};

ScriptedClock clock;

std::uint64_t ReadTicks() {
    return clock.ticks[clock.next++];
}

void SleepOneTick() {
    ++clock.sleeps;
}

TEST(ClockPacing, TheThirdReadingOfOneTickSleepsUntilTheNext) {
    clock = {{5, 5, 5, 6}};
    pc::ClockReadings readings;
    EXPECT_EQ(pc::PacedClockRead(readings, &ReadTicks, &SleepOneTick), 5u);
    EXPECT_EQ(pc::PacedClockRead(readings, &ReadTicks, &SleepOneTick), 5u);
    EXPECT_EQ(clock.sleeps, 0);
    EXPECT_EQ(pc::PacedClockRead(readings, &ReadTicks, &SleepOneTick), 6u);
    EXPECT_EQ(clock.sleeps, 1);
}

TEST(ClockPacing, AClockThatMovesIsNeverSleptOn) {
    clock = {{1, 2, 2, 3, 3, 4, 100}};
    pc::ClockReadings readings;
    for (std::size_t i = 0; i < clock.ticks.size(); ++i) {
        pc::PacedClockRead(readings, &ReadTicks, &SleepOneTick);
    }
    EXPECT_EQ(clock.sleeps, 0);
}

TEST(ClockPacing, AFreshRecordTakesTheFirstReadingAsNew) {
    // Tick 0, just after midnight, is a reading like any other.
    clock = {{0, 0}};
    pc::ClockReadings readings;
    pc::PacedClockRead(readings, &ReadTicks, &SleepOneTick);
    pc::PacedClockRead(readings, &ReadTicks, &SleepOneTick);
    EXPECT_EQ(clock.sleeps, 0);
}

// A key poll waits for input unless the clock was read since the last poll; other waits keep
// their bound.
TEST(ClockPacing, OnlyAPollAfterAClockReadingKeepsItsBound) {
    clock = {{7}};
    pc::ClockReadings readings;
    EXPECT_EQ(pc::WaitBound(readings, pc::WaitReason::keyPoll, 10), -1);
    EXPECT_EQ(pc::WaitBound(readings, pc::WaitReason::clockRead, 55), 55);
    pc::PacedClockRead(readings, &ReadTicks, &SleepOneTick);
    EXPECT_EQ(pc::WaitBound(readings, pc::WaitReason::keyPoll, 10), 10);
    EXPECT_EQ(pc::WaitBound(readings, pc::WaitReason::keyPoll, 10), -1) << "only the next poll";
}

// The local time as a script, as a host's own function reads it; the host's waits recorded.
std::vector<pc::TimeOfDay> times;
std::size_t nextTime = 0;
std::vector<std::pair<pc::WaitReason, int>> waits;

pc::TimeOfDay ScriptedTimeOfDay() {
    return times[nextTime++];
}

void RecordWait(pc::WaitReason reason, int timeoutMilliseconds) {
    waits.emplace_back(reason, timeoutMilliseconds);
}

// Ticks run on from the midnight of the day the clock started, through the next midnight and
// back past the start when the clock is set back; the third reading of one tick waits for
// input one tick long, as a clock reading.
TEST(LocalClock, CountsFromTheStartDaysMidnightAndWaitsOneTickOnTheThirdReading) {
    times = {{10, 500}, {10, 600}, {11, 7}, {9, 40}, {9, 40}, {9, 40}, {9, 41}};
    nextTime = 0;
    waits.clear();
    pc::LocalClock local = pc::StartLocalClock(&ScriptedTimeOfDay);
    EXPECT_EQ(pc::ReadLocalClock(local, &RecordWait), 600u);
    EXPECT_EQ(pc::ReadLocalClock(local, &RecordWait), pc::ticksPerDay + 7);
    EXPECT_EQ(pc::ReadLocalClock(local, &RecordWait), 40u);
    EXPECT_EQ(pc::ReadLocalClock(local, &RecordWait), 40u);
    EXPECT_TRUE(waits.empty());
    EXPECT_EQ(pc::ReadLocalClock(local, &RecordWait), 41u);
    const std::vector<std::pair<pc::WaitReason, int>> oneTick = {
        {pc::WaitReason::clockRead, pc::millisecondsPerTick}};
    EXPECT_EQ(waits, oneTick);
}

}  // namespace
