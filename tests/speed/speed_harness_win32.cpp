// The 32-bit benchmark, run under Wine: our reference path against our fast path over the
// corpus of larger pictures, whole decode and inflate. Google Benchmark and the peer
// libraries are not cross-built, so this is a small self-timed harness: every measurement is
// several passes over the whole corpus timed with QueryPerformanceCounter, and the median
// pass is reported.
//   speed_harness_win32 [passes]     (LUMIO_CORPUS_DIR names the corpus, as natively)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "pictures/fast_inflate.h"
#include "pictures/fast_png.h"
#include "pictures/inflate.h"
#include "pictures/png_decoder.h"
#include "tests/speed/corpus.h"

namespace {

using lumio::speed::CorpusFile;

double nowMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return double(t.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

bool decodeAll(const std::vector<CorpusFile>& files, bool fast) {
  for (const CorpusFile& f : files) {
    lumio::PngDecoder d;
    lumio::reset(d);
    lumio::BitmapInfo info;
    uint32_t stride = 0;
    bool ok = lumio::loadFromBytes(d, f.png.data(), uint32_t(f.png.size())) &&
              (fast ? lumio::fastDecode(d) : lumio::decode(d)) && lumio::bitmapInfoFor(d, &info, &stride);
    uint8_t* pixels = ok ? static_cast<uint8_t*>(std::malloc(size_t{stride} * d.height)) : nullptr;
    ok = ok && pixels && (fast ? lumio::fastWritePixels(d, pixels, stride) : lumio::writePixels(d, pixels, stride));
    std::free(pixels);
    lumio::release(d);
    if (!ok) {
      std::fprintf(stderr, "decode failed: %s\n", f.name.c_str());
      return false;
    }
  }
  return true;
}

bool inflateAll(const std::vector<CorpusFile>& files, bool fast, std::vector<uint8_t>& out) {
  for (const CorpusFile& f : files) {
    uint32_t written = 0;
    bool ok = fast ? lumio::fastInflateIdat(f.png.data(), uint32_t(f.png.size()), f.firstIdat, out.data(),
                                            f.inflated, &written)
                   : lumio::inflateIdat(f.png.data(), uint32_t(f.png.size()), f.firstIdat, out.data(), f.inflated,
                                        &written);
    if (!ok) {
      std::fprintf(stderr, "inflate failed: %s\n", f.name.c_str());
      return false;
    }
  }
  return true;
}

template <typename Run>
double medianMs(int passes, Run run) {
  std::vector<double> times;
  for (int i = 0; i < passes; ++i) {
    const double start = nowMs();
    if (!run()) return -1;
    times.push_back(nowMs() - start);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::vector<CorpusFile> files = lumio::speed::loadBenchCorpus();
  if (files.empty()) {
    lumio::speed::explainMissingBenchCorpus("speed_harness_win32");
    return 1;
  }
  size_t largest = 0, inflated = 0;
  for (const CorpusFile& f : files) {
    largest = std::max<size_t>(largest, f.inflated);
    inflated += f.inflated;
  }
  std::vector<uint8_t> out(largest);

  // The two paths must agree before they are compared for speed.
  std::vector<uint8_t> other(largest);
  for (const CorpusFile& f : files) {
    uint32_t a = 0, b = 0;
    if (!lumio::inflateIdat(f.png.data(), uint32_t(f.png.size()), f.firstIdat, out.data(), f.inflated, &a) ||
        !lumio::fastInflateIdat(f.png.data(), uint32_t(f.png.size()), f.firstIdat, other.data(), f.inflated, &b) ||
        a != b || !std::equal(out.begin(), out.begin() + a, other.begin())) {
      std::fprintf(stderr, "the two inflaters disagree on %s\n", f.name.c_str());
      return 1;
    }
  }

  const double decodeRef = medianMs(passes, [&] { return decodeAll(files, false); });
  const double decodeFast = medianMs(passes, [&] { return decodeAll(files, true); });
  const double inflateRef = medianMs(passes, [&] { return inflateAll(files, false, out); });
  const double inflateFast = medianMs(passes, [&] { return inflateAll(files, true, out); });
  if (decodeRef < 0 || decodeFast < 0 || inflateRef < 0 || inflateFast < 0) return 1;

  std::printf("32-bit build (under Wine): %u files, %.1f MB inflated, median of %d passes\n",
              unsigned(files.size()), inflated / 1e6, passes);
  std::printf("ratio = reference time / fast time (above 1.00: the fast path is faster)\n\n");
  std::printf("  %-14s %14s %14s %8s\n", "", "reference ms", "fast ms", "ratio");
  std::printf("  %-14s %14.2f %14.2f %8.2f\n", "whole decode", decodeRef, decodeFast, decodeRef / decodeFast);
  std::printf("  %-14s %14.2f %14.2f %8.2f\n", "inflate", inflateRef, inflateFast, inflateRef / inflateFast);
  return 0;
}
