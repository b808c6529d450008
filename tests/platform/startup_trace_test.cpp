// The start-up trace the benchmark reads: off unless the variable names a file at start, and
// then the steps in order, the spans' totals and counts, and the peak working set.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/startup_trace.h"

namespace lumio {
namespace {

std::string tempPath(const char* name) {
  char dir[MAX_PATH];
  GetTempPathA(sizeof dir, dir);
  return std::string(dir) + name + std::to_string(GetCurrentProcessId()) + ".txt";
}

void traceSomeSteps() {
  traceStep("loaded");
  { TraceSpan decoding(TraceSpanKind::Decode); Sleep(5); }
  { TraceSpan fitting(TraceSpanKind::Fit); }
  { TraceSpan fitting(TraceSpanKind::Fit); }
  traceStep("shown");
  finishStartupTrace();
}

TEST(StartupTrace, OffUnlessNamedAtStartThenStepsSpansAndMemory) {
  const std::string off = tempPath("trace-off-"), on = tempPath("trace-on-");
  std::remove(off.c_str());
  std::remove(on.c_str());

  SetEnvironmentVariableA("LUMIO_STARTUP_TRACE", nullptr);
  startStartupTrace();
  SetEnvironmentVariableA("LUMIO_STARTUP_TRACE", off.c_str());  // too late: read at start only
  traceSomeSteps();
  EXPECT_EQ(GetFileAttributesA(off.c_str()), INVALID_FILE_ATTRIBUTES);

  SetEnvironmentVariableA("LUMIO_STARTUP_TRACE", on.c_str());
  startStartupTrace();
  traceSomeSteps();
  finishStartupTrace();  // stopped: writes nothing more
  SetEnvironmentVariableA("LUMIO_STARTUP_TRACE", nullptr);

  std::ifstream in(on);
  std::vector<std::string> steps;
  std::vector<double> times;
  double decodeMs = -1, peak = -1;
  int decodes = -1, fits = -1, lines = 0;
  for (std::string line; std::getline(in, line); ++lines) {
    std::istringstream words(line);
    std::string kind, name;
    words >> kind;
    if (kind == "step") {
      double t = 0;
      words >> name >> t;
      steps.push_back(name);
      times.push_back(t);
    } else if (kind == "span") {
      double ms = 0;
      int count = 0;
      words >> name >> ms >> count;
      if (name == "decode") decodeMs = ms, decodes = count;
      if (name == "fit") fits = count;
    } else if (kind == "peak-working-set-mb") {
      words >> peak;
    }
  }
  in.close();
  std::remove(on.c_str());
  EXPECT_EQ(steps, (std::vector<std::string>{"start", "loaded", "shown"}));
  for (size_t i = 1; i < times.size(); ++i) EXPECT_LE(times[i - 1], times[i]);
  // Epoch milliseconds: after 2020, the clock the benchmark's script reads.
  ASSERT_FALSE(times.empty());
  EXPECT_GT(times[0], 1.577e12);
  EXPECT_EQ(decodes, 1);
  EXPECT_GT(decodeMs, 0);
  EXPECT_EQ(fits, 2);
  EXPECT_GT(peak, 0);
  EXPECT_EQ(lines, 6);
}

}  // namespace
}  // namespace lumio
