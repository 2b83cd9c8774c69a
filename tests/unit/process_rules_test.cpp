// When a tab's web process is ended: the responsiveness watch's judgement
// over a window of time, the pace of its questions, and what follows
// Stop's grace.
#include <gtest/gtest.h>

#include <vector>

#include "lumarest/browse/process_rules.h"

namespace lumarest::browse {
namespace {

// The user's waits: a question every 2 s, one late by 4 s is too late, and
// the window is 12 s.
const WatchLimits kLimits = WatchLimitsFor(2000, 4000);

// One question: asked at `asked`, answered at `answered` (-1: not yet).
struct Question {
  std::int64_t asked;
  std::int64_t answered;
};

AnswerRecord Replay(const std::vector<Question>& questions) {
  AnswerRecord record(kLimits);
  record.Restart(0);
  for (const Question& q : questions) {
    record.Asked(q.asked);
    if (q.answered >= 0) record.Answered(q.answered);
  }
  return record;
}

// A page busy for busyMs of every periodMs from time 0 to untilMs, asked
// as the watch asks it: each answer comes at the end of a busy spell.
AnswerRecord Periodic(std::int64_t busyMs, std::int64_t periodMs, std::int64_t untilMs) {
  AnswerRecord record(kLimits);
  record.Restart(0);
  std::int64_t now = 0;
  while (now < untilMs) {
    record.Asked(now);
    const std::int64_t inPeriod = now % periodMs;
    const std::int64_t answered = inPeriod < busyMs ? now - inPeriod + busyMs : now + 1;
    record.Answered(answered);
    now = answered + record.NextQuestionInMs(answered);
  }
  return record;
}

TEST(ProcessRules, APageIsNotRespondingWhenOneQuestionIsLateOrMostOfTheWindowWentUnanswered) {
  struct Case {
    const char* name;
    AnswerRecord record;
    std::int64_t at;
    bool notResponding;
  };
  const Case cases[] = {
      {"prompt answers", Replay({{0, 1}, {2000, 2001}, {4000, 4002}, {14000, 14001}}), 15000, false},
      {"one question out just under the wait", Replay({{20000, -1}}), 23999, false},
      {"one question out for the wait", Replay({{20000, -1}}), 24000, true},
      // Busy 3.9 s of every 4: every question is answered in the end.
      {"busy 3.9 s of every 4", Periodic(3900, 4000, 20000), 20000, true},
      {"busy 3.5 s of every 4", Periodic(3500, 4000, 20000), 20000, true},
      {"busy 1 s of every 4", Periodic(1000, 4000, 20000), 20000, false},
      {"busy 2 s of every 4", Periodic(2000, 4000, 20000), 20000, false},
      // A slow start is only a page loading: the window is not yet full.
      {"busy from the start, window not full", Replay({{0, 3500}, {3550, 7000}, {7050, 10500}}), 11000, false},
      {"busy from the start, window full", Replay({{0, 3500}, {3550, 7000}, {7050, 10500}, {10550, 11999}}), 12000,
       true},
      // Busy spells long ago have left the window.
      {"busy long ago", Replay({{0, 3900}, {3950, 7900}, {7950, 11900}, {11950, 11951}}), 30000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.record.NotResponding(c.at), c.notResponding);
  }
}

TEST(ProcessRules, ARestartForgetsTheHistoryAndCountsAQuestionOutAfresh) {
  AnswerRecord record = Periodic(3900, 4000, 20000);
  ASSERT_TRUE(record.NotResponding(20000));
  record.Restart(20000);
  EXPECT_FALSE(record.NotResponding(20000));
  record.Asked(20500);
  record.Restart(22000);  // the page waits on the user meanwhile
  EXPECT_FALSE(record.NotResponding(25999));
  EXPECT_TRUE(record.NotResponding(26000));
  record.Answered(26001);
  EXPECT_FALSE(record.QuestionOut());
  EXPECT_FALSE(record.NotResponding(26001));
}

// For a window's time after a slow answer, questions follow each other
// closely, whatever the answers in between.
TEST(ProcessRules, QuestionsFollowEachOtherCloselyAfterASlowAnswer) {
  struct Case {
    std::int64_t answerMs;  // how long the first question took
    std::int64_t laterMs;   // when, after it, a prompt answer came
    std::int64_t nextInMs;
  };
  const Case cases[] = {{0, 0, 2000},    {249, 0, 2000},    {250, 0, 50},
                        {3900, 0, 50},   {3900, 11000, 50}, {3900, 12000, 2000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.answerMs << " then " << c.laterMs);
    AnswerRecord record(kLimits);
    record.Restart(0);
    record.Asked(1000);
    const std::int64_t first = 1000 + c.answerMs;
    record.Answered(first);
    record.Asked(first + c.laterMs);
    record.Answered(first + c.laterMs);
    EXPECT_EQ(record.NextQuestionInMs(first + c.laterMs), c.nextInMs);
  }
}

TEST(ProcessRules, StopEndsTheProcessThatDidNotTakeItOrWhoseLoadGoesOn) {
  using enum StopDecision;
  struct Case {
    StopFacts facts;
    StopDecision decision;
  };
  const Case cases[] = {
      {{.processTookStop = true}, Done},
      {{.processTookStop = true, .loadWaiting = true}, Done},
      {{.stoppedLoadStillUnderWay = true, .processTookStop = true}, EndProcess},
      {{.processTookStop = false}, EndProcess},
      {{.stoppedLoadStillUnderWay = true, .loadWaiting = true}, EndProcessAndLoadAgain},
      {{.processTookStop = false, .loadWaiting = true}, EndProcessAndLoadAgain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "under way " << c.facts.stoppedLoadStillUnderWay << ", took "
                                    << c.facts.processTookStop << ", load " << c.facts.loadWaiting);
    EXPECT_EQ(DecideAfterStopGrace(c.facts), c.decision);
  }
}

}  // namespace
}  // namespace lumarest::browse
