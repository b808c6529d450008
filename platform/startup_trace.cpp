#include "platform/startup_trace.h"

#include <windows.h>

#include <cstdio>

namespace lumio {

namespace {

constexpr int kMaxSteps = 16;

struct Trace {
  bool on = false;
  char path[MAX_PATH] = {};
  int steps = 0;
  const char* names[kMaxSteps] = {};
  double times[kMaxSteps] = {};           // ms on the Unix epoch
  long long spanTicks[int(TraceSpanKind::Count)] = {};
  int spanCount[int(TraceSpanKind::Count)] = {};
};
// One for the process by design: the trace of its one start-up, marked from the start-up and
// from the picture loader, which share no object.
Trace gTrace;

double epochMs() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  const unsigned long long t = (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  return double(t - 116444736000000000ULL) / 10000.0;  // 100 ns units since 1601
}

long long ticks() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

// The peak working set through psapi, loaded only when tracing (the player imports nothing
// more for it); 0 when it can't be read.
double peakWorkingSetMb() {
  struct Counters {
    DWORD cb;
    DWORD PageFaultCount;
    SIZE_T PeakWorkingSetSize, WorkingSetSize, QuotaPeakPagedPoolUsage, QuotaPagedPoolUsage,
        QuotaPeakNonPagedPoolUsage, QuotaNonPagedPoolUsage, PagefileUsage, PeakPagefileUsage;
  } counters = {};
  counters.cb = sizeof counters;
  HMODULE psapi = LoadLibraryA("psapi.dll");
  if (!psapi) return 0;
  using Get = BOOL(WINAPI*)(HANDLE, Counters*, DWORD);
  auto get = reinterpret_cast<Get>(reinterpret_cast<void*>(GetProcAddress(psapi, "GetProcessMemoryInfo")));
  const bool ok = get && get(GetCurrentProcess(), &counters, sizeof counters);
  FreeLibrary(psapi);
  return ok ? counters.PeakWorkingSetSize / 1e6 : 0;
}

}  // namespace

void startStartupTrace() {
  gTrace = Trace{};
  const DWORD n = GetEnvironmentVariableA("LUMIO_STARTUP_TRACE", gTrace.path, sizeof gTrace.path);
  gTrace.on = n > 0 && n < sizeof gTrace.path;
  traceStep("start");
}

void traceStep(const char* name) {
  if (!gTrace.on || gTrace.steps == kMaxSteps) return;
  gTrace.names[gTrace.steps] = name;
  gTrace.times[gTrace.steps++] = epochMs();
}

void finishStartupTrace() {
  if (!gTrace.on) return;
  gTrace.on = false;
  FILE* f = std::fopen(gTrace.path, "a");
  if (!f) return;
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  for (int i = 0; i < gTrace.steps; ++i) std::fprintf(f, "step %s %.3f\n", gTrace.names[i], gTrace.times[i]);
  const char* spanNames[] = {"decode", "fit"};
  for (int k = 0; k < int(TraceSpanKind::Count); ++k)
    std::fprintf(f, "span %s %.3f %d\n", spanNames[k], double(gTrace.spanTicks[k]) * 1000.0 / double(frequency.QuadPart),
                 gTrace.spanCount[k]);
  std::fprintf(f, "peak-working-set-mb %.1f\n", peakWorkingSetMb());
  std::fclose(f);
}

TraceSpan::TraceSpan(TraceSpanKind kind) : kind_(kind), start_(gTrace.on ? ticks() : 0) {}

TraceSpan::~TraceSpan() {
  if (!start_ || !gTrace.on) return;
  gTrace.spanTicks[int(kind_)] += ticks() - start_;
  ++gTrace.spanCount[int(kind_)];
}

}  // namespace lumio
