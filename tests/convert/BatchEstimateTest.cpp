#include "convert/BatchEstimate.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// One thing the batch tells the estimate. op: 'w' a job waits (a = duration), 's' it
// starts (a = duration), 'p' progress (a = position, b = the converter's duration), 'c'
// converted, 'f' failed, 'x' the batch is stopped.
struct Step {
  char op;
  const char* job;
  const char* target;
  double a, b, time;
};

class Feeder {
 public:
  explicit Feeder(int workers, double machineSlots = 0) : estimate(workers, machineSlots) {}
  const void* Key(const std::string& name) { return &keys_[name]; }
  void Feed(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      const void* job = Key(step.job ? step.job : "");
      switch (step.op) {
        case 'w': estimate.AddWaiting(job, step.target, step.a); break;
        case 's': estimate.Started(job, step.target, step.a, step.time); break;
        case 'p': estimate.Progressed(job, step.a, step.b, step.time); break;
        case 'c': estimate.Ended(job, true, step.time); break;
        case 'f': estimate.Ended(job, false, step.time); break;
        case 'x': estimate.Stopped(); break;
      }
    }
  }
  convert::BatchEstimate estimate;

 private:
  std::map<std::string, int> keys_;
};

TEST(BatchEstimateTest, ReckonsTheBatchsEndFromEachTargetsMeasuredSpeed) {
  struct Case {
    const char* name;
    int workers;
    std::vector<Step> steps;
    double now;
    double remaining;     // negative: no estimate
    const char* job;      // a running job whose own remaining time is checked
    double jobRemaining;
  } cases[] = {
      {"nothing measured yet: no estimate rather than nonsense",
       3,
       {{'s', "a", "MP4", 10, 0, 0}, {'s', "b", "MP4", 10, 0, 0}, {'w', "c", "MP4", 10, 0, 0}},
       0.5, -1, "a", -1},
      {"a running job's start-up is no measure: progress just begun gives no estimate",
       3,
       {{'s', "a", "MP4", 30, 0, 0}, {'s', "b", "MP4", 30, 0, 0}, {'s', "c", "MP4", 30, 0, 0},
        {'p', "a", nullptr, 0.1, 0, 0.4}, {'p', "b", nullptr, 0.1, 0, 0.4}, {'p', "c", nullptr, 0.1, 0, 0.4}},
       0.5, -1, "a", -1},
      {"one converted job is enough, however short",
       1,
       {{'s', "a", "MP4", 2, 0, 0}, {'c', "a", nullptr, 0, 0, 0.4}, {'w', "b", "MP4", 10, 0, 0}},
       0.4, 2.0, nullptr, 0},
      // a goes 2 media s a second by its own lines; its target, counted from a's start
      // (the converter's start-up included, as the waiting jobs have one), 5 in 3 s.
      {"one worker: the running job at its own pace, the waiting at the target's",
       1,
       {{'w', "a", "MP4", 10, 0, 0}, {'w', "b", "MP4", 10, 0, 0}, {'w', "c", "MP4", 10, 0, 0},
        {'s', "a", "MP4", 10, 0, 0}, {'p', "a", nullptr, 1, 0, 1}, {'p', "a", nullptr, 5, 0, 3}},
       3, 2.5 + 6 + 6, "a", 2.5},
      // MP4 has done 28 media s in 15 worker seconds (a1 whole, a2 from its start), AVI
      // 10 in 10; a3 takes 15 s on the worker b1 left, and ends the batch.
      {"two targets at different speeds, three workers",
       3,
       {{'s', "a1", "MP4", 10, 0, 0}, {'s', "b1", "AVI", 10, 0, 0}, {'s', "a2", "MP4", 20, 0, 0},
        {'w', "a3", "MP4", 28, 0, 0}, {'w', "b2", "AVI", 10, 0, 0},
        {'p', "a2", nullptr, 2, 0, 2}, {'c', "a1", nullptr, 0, 0, 5}, {'c', "b1", nullptr, 0, 0, 10},
        {'p', "a2", nullptr, 18, 0, 10}},
       10, 15, "a2", 1},
      // Spread over three workers the 46 s of work would take 7.7 s; the long clip alone
      // takes 20 on the worker that is free after the first short one.
      {"the tail: one long clip behind short ones ends the batch on its own",
       3,
       {{'s', "j0", "MP4", 10, 0, 0}, {'c', "j0", nullptr, 0, 0, 5}, {'w', "s1", "MP4", 2, 0, 0},
        {'w', "s2", "MP4", 2, 0, 0}, {'w', "s3", "MP4", 2, 0, 0}, {'w', "long", "MP4", 40, 0, 0}},
       5, 21, nullptr, 0},
      {"a job of unknown duration counts at the batch's average",
       1,
       {{'s', "j0", "MP4", 10, 0, 0}, {'c', "j0", nullptr, 0, 0, 5}, {'w', "j1", "MP4", 30, 0, 0},
        {'w', "j2", "MP4", 0, 0, 0}},
       5, 15 + 10, nullptr, 0},
      {"a running job learns its duration from the converter",
       1,
       {{'s', "a", "MP4", 0, 0, 0}, {'p', "a", nullptr, 2, 20, 1}, {'p', "a", nullptr, 10, 0, 5}},
       5, 5, "a", 5},
      {"a failure's time does not slow the others",
       1,
       {{'s', "f", "MP4", 10, 0, 0}, {'f', "f", nullptr, 0, 0, 8}, {'s', "j1", "MP4", 10, 0, 8},
        {'c', "j1", nullptr, 0, 0, 13}, {'w', "j2", "MP4", 10, 0, 0}},
       13, 5, nullptr, 0},
      {"a target that has not run yet goes at the batch's pace",
       2,
       {{'s', "a", "MP4", 10, 0, 0}, {'c', "a", nullptr, 0, 0, 5}, {'w', "b", "AVI", 30, 0, 0}},
       5, 15, nullptr, 0},
      {"a stop ends the estimate",
       1,
       {{'s', "a", "MP4", 10, 0, 0}, {'p', "a", nullptr, 1, 0, 1}, {'p', "a", nullptr, 5, 0, 3},
        {'w', "b", "MP4", 10, 0, 0}, {'x', nullptr, nullptr, 0, 0, 3}},
       3, -1, "a", -1},
      {"the last job converted: nothing left",
       1,
       {{'s', "a", "MP4", 10, 0, 0}, {'c', "a", nullptr, 0, 0, 5}},
       5, 0, "a", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Feeder feeder(c.workers);
    feeder.Feed(c.steps);
    feeder.estimate.Update(c.now);
    if (c.remaining < 0) EXPECT_LT(feeder.estimate.Remaining(), 0);
    else EXPECT_NEAR(feeder.estimate.Remaining(), c.remaining, 0.01);
    if (!c.job) continue;
    if (c.jobRemaining < 0) EXPECT_LT(feeder.estimate.JobRemaining(feeder.Key(c.job)), 0);
    else EXPECT_NEAR(feeder.estimate.JobRemaining(feeder.Key(c.job)), c.jobRemaining, 0.01);
  }
}

// Three clips of 10, 20 and 30 s start together and go 1 media s a second each. On a
// machine with a slot for each, the last ends 26 s later. On one with a single slot the
// three share it: each is then 3 media s a second on its own, and as the shorter ones end
// the rest speed up: 6 s at a third each, 10 media s at a half (6.67 s), 10 alone (3.33 s).
TEST(BatchEstimateTest, JobsSharingTheMachineGoFasterAsTheOthersEnd) {
  const std::vector<Step> steps = {
      {'s', "a", "MP4", 10, 0, 0},      {'s', "b", "MP4", 20, 0, 0},      {'s', "c", "MP4", 30, 0, 0},
      {'p', "a", nullptr, 1, 0, 1},     {'p', "b", nullptr, 1, 0, 1},     {'p', "c", nullptr, 1, 0, 1},
      {'p', "a", nullptr, 4, 0, 4},     {'p', "b", nullptr, 4, 0, 4},     {'p', "c", nullptr, 4, 0, 4},
  };
  struct Case {
    const char* name;
    double machineSlots;
    double remaining, first, last;
  } cases[] = {
      {"a slot for every worker", 0, 26, 6, 26},
      {"one slot shared by three", 1, 16, 6, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Feeder feeder(3, c.machineSlots);
    feeder.Feed(steps);
    feeder.estimate.Update(4);
    EXPECT_NEAR(feeder.estimate.Remaining(), c.remaining, 0.01);
    EXPECT_NEAR(feeder.estimate.JobRemaining(feeder.Key("a")), c.first, 0.01);
    EXPECT_NEAR(feeder.estimate.JobRemaining(feeder.Key("c")), c.last, 0.01);
  }
}

// A steady batch counts down a second a second; a reckoning that suddenly grows by half
// moves what is shown only part of the way at once, and all of it within half a minute.
TEST(BatchEstimateTest, WhatIsShownCountsDownAndFollowsAChangeSmoothly) {
  Feeder feeder(1);
  feeder.Feed({{'s', "j0", "MP4", 10, 0, 0}, {'c', "j0", nullptr, 0, 0, 5}, {'s', "a", "MP4", 100, 0, 5},
               {'p', "a", nullptr, 0, 0, 5}});
  feeder.estimate.Update(5);
  EXPECT_NEAR(feeder.estimate.Remaining(), 50, 0.01);
  feeder.Feed({{'p', "a", nullptr, 2, 0, 6}});
  feeder.estimate.Update(6);
  EXPECT_NEAR(feeder.estimate.Remaining(), 49, 0.01);

  feeder.Feed({{'p', "a", nullptr, 4, 0, 7}, {'w', "b", "MP4", 50, 0, 7}});  // 25 s more work
  feeder.estimate.Update(7);
  const double afterOneSecond = feeder.estimate.Remaining();
  EXPECT_GT(afterOneSecond, 48 + 1);
  EXPECT_LT(afterOneSecond, 48 + 10) << "no jump by the whole change at once";
  for (double now = 7.5; now <= 37; now += 0.5) feeder.estimate.Update(now);
  EXPECT_NEAR(feeder.estimate.Remaining(), 73 - 30, 2.0);
}

// A first reckoning far too long (a slow start) is put right within seconds, not the
// half minute a steady change takes.
TEST(BatchEstimateTest, AFarOffFirstReckoningIsPutRightQuickly) {
  Feeder feeder(1);
  feeder.Feed({{'s', "a", "MP4", 100, 0, 0}, {'p', "a", nullptr, 0, 0, 1}, {'p', "a", nullptr, 0.5, 0, 3}});
  feeder.estimate.Update(3);
  EXPECT_NEAR(feeder.estimate.Remaining(), 398, 1) << "0.25 media s a second so far";
  for (double now = 3.5, position = 1.5; now <= 10; now += 0.5, position += 1)
    feeder.Feed({{'p', "a", nullptr, position, 0, now}}), feeder.estimate.Update(now);
  // At its pace since its first line about 53 s are left; the shown end has come most of the way.
  EXPECT_LT(feeder.estimate.Remaining(), 100);
}

}  // namespace

namespace {

// A job that speeds up (the others ended, it has the processor to itself) is soon seen
// at its new pace, not at the average since its start.
TEST(BatchEstimateTest, ARunningJobIsReckonedAtItsRecentPace) {
  Feeder feeder(1);
  feeder.Feed({{'s', "a", "MP4", 100, 0, 0}});
  for (double now = 0.5; now <= 15.01; now += 0.5) {
    const double position = now <= 10 ? now : 10 + 3 * (now - 10);
    feeder.Feed({{'p', "a", nullptr, position, 0, now}});
    feeder.estimate.Update(now);
  }
  // 75 media s left: 25 s at 3 a second, 43 s at the average since the first line.
  const double left = feeder.estimate.JobRemaining(feeder.Key("a"));
  EXPECT_LT(left, 38);
  EXPECT_GT(left, 25);
}

}  // namespace
