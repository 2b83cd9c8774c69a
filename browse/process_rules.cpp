// The responsiveness watch's judgement and Stop's escalation; see
// process_rules.h.
#include "lumarest/browse/process_rules.h"

#include <algorithm>

namespace lumarest::browse {

WatchLimits WatchLimitsFor(std::int64_t askEveryMs, std::int64_t lateAfterMs) {
  WatchLimits limits;
  limits.askEveryMs = askEveryMs;
  limits.lateAfterMs = lateAfterMs;
  limits.windowMs = 3 * lateAfterMs;
  return limits;
}

void AnswerRecord::Asked(std::int64_t atMs) {
  if (askedAt_ < 0) askedAt_ = atMs;
}

void AnswerRecord::Answered(std::int64_t atMs) {
  if (askedAt_ < 0) return;
  const std::int64_t from = std::max(askedAt_, since_);
  if (atMs - askedAt_ >= limits_.slowAnswerMs) lastSlowAnswerAt_ = atMs;
  askedAt_ = -1;
  if (atMs > from) unanswered_.push_back({from, atMs});
  // Spans wholly out of the window no longer count.
  while (!unanswered_.empty() && unanswered_.front().to < atMs - limits_.windowMs) unanswered_.pop_front();
}

void AnswerRecord::Restart(std::int64_t atMs) {
  unanswered_.clear();
  since_ = atMs;
  lastSlowAnswerAt_ = -1;
  if (askedAt_ >= 0) askedAt_ = atMs;
}

std::int64_t AnswerRecord::UnansweredMs(std::int64_t atMs) const {
  const std::int64_t start = atMs - limits_.windowMs;
  std::int64_t total = 0;
  for (const Span& span : unanswered_) total += std::max<std::int64_t>(0, span.to - std::max(span.from, start));
  if (askedAt_ >= 0) total += std::max<std::int64_t>(0, atMs - std::max(askedAt_, start));
  return total;
}

bool AnswerRecord::NotResponding(std::int64_t atMs) const {
  if (askedAt_ >= 0 && atMs - askedAt_ >= limits_.lateAfterMs) return true;
  // A history shorter than the window says too little: a page that was
  // busy for its first few seconds is only loading.
  if (atMs - since_ < limits_.windowMs) return false;
  return UnansweredMs(atMs) * 100 >= limits_.windowMs * limits_.busyPercent;
}

std::int64_t AnswerRecord::NextQuestionInMs(std::int64_t atMs) const {
  const bool slowOfLate = lastSlowAnswerAt_ >= 0 && atMs - lastSlowAnswerAt_ < limits_.windowMs;
  return slowOfLate ? limits_.askAgainMs : limits_.askEveryMs;
}

StopDecision DecideAfterStopGrace(const StopFacts& facts) {
  if (facts.processTookStop && !facts.stoppedLoadStillUnderWay) return StopDecision::Done;
  return facts.loadWaiting ? StopDecision::EndProcessAndLoadAgain : StopDecision::EndProcess;
}

}  // namespace lumarest::browse
