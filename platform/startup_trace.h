// A timing trace of the player's start-up, for the start-up benchmark: with the environment
// variable LUMIO_STARTUP_TRACE naming a file, the player appends to it the time of each step
// (milliseconds on the Unix epoch clock, which the benchmark's script reads too), the time
// spent decoding and fitting pictures, and its peak working set. Unset, every mark and span
// costs one test of a flag. On the platform floor, so that both the picture loader and the
// start-up can mark it.
#pragma once

namespace lumio {

enum class TraceSpanKind { Decode, Fit, Count };

// Reads the variable once, and marks "start".
void startStartupTrace();
// Records a step's time, in order.
void traceStep(const char* name);
// Writes the steps, the spans' totals and the peak working set, then stops tracing.
void finishStartupTrace();

// Adds the time from construction to destruction to its kind's total.
class TraceSpan {
 public:
  explicit TraceSpan(TraceSpanKind kind);
  ~TraceSpan();
  TraceSpan(const TraceSpan&) = delete;
  TraceSpan& operator=(const TraceSpan&) = delete;

 private:
  TraceSpanKind kind_;
  long long start_;  // counter ticks; 0 when tracing is off
};

}  // namespace lumio
