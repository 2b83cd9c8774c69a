// When the program ends a tab's web process: the responsiveness watch's
// judgement of a page that does not answer, and Stop's escalation. The
// toolkit side (lumarest/gtk/process_guard.h) gathers the facts and carries
// the decision out; the rules are here so that a table test holds them.
//
// Responsiveness is judged over a window of time, not from one answer. The
// watch asks the page's process a question now and then and records how
// long each one went unanswered. A page is not responding when a question
// has gone unanswered for the watch's whole wait, or when over the last
// window the page's process spent most of the time not answering: a page
// busy for 3.9 s of every 4 answers every question in the end, yet is no
// use to the user. So that the record sees the whole of each busy spell,
// questions go out one soon after another for a window's time after a slow
// answer, not a full pause apart.
//
// Stop asks the engine to end everything the page is fetching, and then
// asks the page's process a question of its own. The process takes
// messages in order: once it answers, it has taken Stop, and every load of
// the page (its frames, its scripts' requests, its streams) has ended. When
// Stop's grace is over and the process has not answered, or the load Stop
// ended is still the view's and still under way, the process is ended with
// its page; the load the user asked for with Stop (an address entered over
// the page, Back or Forward) is then asked of a new one.
#pragma once

#include <cstdint>
#include <deque>

namespace lumarest::browse {

// The watch's waits, in milliseconds.
struct WatchLimits {
  std::int64_t askEveryMs = 2000;  // the pause between questions to a page that answers at once
  std::int64_t lateAfterMs = 4000;  // one question unanswered this long: not responding
  std::int64_t windowMs = 12000;    // the window over which the page's time is judged
  // A question answered this late was asked while the page was busy: for a
  // window's time after it, the next goes out askAgainMs after each answer.
  std::int64_t slowAnswerMs = 250;
  std::int64_t askAgainMs = 50;
  // The share of the window, in percent, the page may spend not answering.
  int busyPercent = 75;
};

// Limits that follow the watch's pause and wait: the window is three
// waits long.
WatchLimits WatchLimitsFor(std::int64_t askEveryMs, std::int64_t lateAfterMs);

// The questions the watch asked one page's process, and when each was
// answered, over the last window. Times are the caller's monotonic
// milliseconds.
class AnswerRecord {
 public:
  explicit AnswerRecord(const WatchLimits& limits) : limits_(limits) {}

  void Asked(std::int64_t atMs);
  void Answered(std::int64_t atMs);
  // The history ends: the page waits on the user on purpose, the user chose
  // to wait, or the process is gone. A question out stays out, counted from
  // atMs.
  void Restart(std::int64_t atMs);

  bool QuestionOut() const { return askedAt_ >= 0; }
  // The page is not responding at atMs.
  bool NotResponding(std::int64_t atMs) const;
  // How long after an answer taken at atMs the next question goes out.
  std::int64_t NextQuestionInMs(std::int64_t atMs) const;

 private:
  struct Span {
    std::int64_t from;
    std::int64_t to;
  };
  // The milliseconds of [atMs - window, atMs] the page spent unanswered.
  std::int64_t UnansweredMs(std::int64_t atMs) const;

  WatchLimits limits_;
  std::deque<Span> unanswered_;  // the questions answered, oldest first
  std::int64_t askedAt_ = -1;    // the question out, -1 when none
  std::int64_t since_ = 0;       // the start of the history
  std::int64_t lastSlowAnswerAt_ = -1;  // -1 when none since the start
};

struct StopFacts {
  bool stoppedLoadStillUnderWay = false;  // the load Stop ended is the view's, still loading
  bool processTookStop = false;           // the process answered the question sent after Stop
  bool loadWaiting = false;  // the user asked for a load with Stop (an address, Back, Forward)
};

enum class StopDecision : std::uint8_t { Done, EndProcess, EndProcessAndLoadAgain };

// What follows the end of Stop's grace.
StopDecision DecideAfterStopGrace(const StopFacts& facts);

}  // namespace lumarest::browse
