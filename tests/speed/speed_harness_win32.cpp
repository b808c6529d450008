// The 32-bit benchmark, run under Wine: our two paths beside Wuffs, stb_image (whole
// decode) and libdeflate 1.25, Wuffs, zlib (inflate), over the corpus in its four groups.
// Google Benchmark is not cross-built, so this is a small self-timed harness: each
// measurement is a pass over one group timed with QueryPerformanceCounter, every contender
// once a round for several rounds, and each contender's median pass counts. The peers are
// fed as natively (see speed_benchmark.cpp): Wuffs to the form nearest ours with checksums
// ignored, libdeflate on the raw DEFLATE data, zlib verifying its Adler-32.
//   speed_harness_win32 [rounds]     (LUMIO_CORPUS_DIR and LUMIO_SCREENS_DIR as natively)
//   speed_harness_win32 --memory FILE  decode one file with our fast path and print the
//                                      process's peak working set
//   speed_harness_win32 --per-file GROUP [rounds]  where the time of each file of a group
//                                      goes: our whole decode, its inflate alone, its
//                                      unfiltering and conversion alone (into a DIB already
//                                      touched), beside Wuffs and libdeflate
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <zlib.h>
#ifdef LUMIO_HAVE_PEERS
#include <libdeflate.h>

#include "tests/speed/peer_wuffs.h"
#endif

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "pictures/fast_inflate.h"
#include "pictures/fast_png.h"
#include "pictures/inflate.h"
#include "pictures/png_decoder.h"
#include "tests/speed/corpus.h"
#include "tests/speed/summary.h"

namespace {

using lumio::speed::CorpusFile;
using Files = std::vector<const CorpusFile*>;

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

bool fail(const char* who, const CorpusFile& f) {
  std::fprintf(stderr, "%s failed on %s\n", who, f.name.c_str());
  return false;
}

bool decodeOurs(const Files& files, bool fast) {
  for (const CorpusFile* f : files)
    if (!lumio::speed::decodeToDib(*f, fast)) return fail(fast ? "our fast decode" : "our reference decode", *f);
  return true;
}

bool decodeStb(const Files& files) {
  for (const CorpusFile* f : files) {
    int w, h, n;
    stbi_uc* pixels = stbi_load_from_memory(f->png.data(), int(f->png.size()), &w, &h, &n, 0);
    if (!pixels) return fail("stb_image", *f);
    stbi_image_free(pixels);
  }
  return true;
}

bool inflateOurs(const Files& files, bool fast, std::vector<uint8_t>& out) {
  for (const CorpusFile* f : files) {
    uint32_t written = 0;
    bool ok = fast ? lumio::fastInflateIdat(f->png.data(), uint32_t(f->png.size()), f->firstIdat, out.data(),
                                            f->inflated, &written)
                   : lumio::inflateIdat(f->png.data(), uint32_t(f->png.size()), f->firstIdat, out.data(),
                                        f->inflated, &written);
    if (!ok) return fail("our inflate", *f);
  }
  return true;
}

bool inflateZlib(const Files& files, std::vector<uint8_t>& out) {
  for (const CorpusFile* f : files) {
    uLongf length = f->inflated;
    if (uncompress(out.data(), &length, f->zlib.data(), uLong(f->zlib.size())) != Z_OK) return fail("zlib", *f);
  }
  return true;
}

#ifdef LUMIO_HAVE_PEERS
bool decodeWuffs(const Files& files) {
  for (const CorpusFile* f : files) {
    uint8_t kept = 0;
    if (lumioPeerWuffsDecode(f->png.data(), f->png.size(), lumio::speed::nearestPeerForm(*f), &kept))
      return fail("Wuffs", *f);
  }
  return true;
}

bool inflateWuffs(const Files& files, std::vector<uint8_t>& out) {
  for (const CorpusFile* f : files) {
    size_t written = 0;
    if (lumioPeerWuffsInflate(f->zlib.data(), f->zlib.size(), out.data(), f->inflated, &written) ||
        written != f->inflated)
      return fail("Wuffs inflate", *f);
  }
  return true;
}

bool inflateLibdeflate(const Files& files, libdeflate_decompressor* d, std::vector<uint8_t>& out) {
  for (const CorpusFile* f : files) {
    size_t actual = 0;
    if (f->zlib.size() < 6 || libdeflate_deflate_decompress(d, f->zlib.data() + 2, f->zlib.size() - 6, out.data(),
                                                             f->inflated, &actual) != LIBDEFLATE_SUCCESS)
      return fail("libdeflate", *f);
  }
  return true;
}
#endif

// Times every contender of a group once per round, round after round, and keeps each one's
// median: a drift of the machine's speed (common under Wine on a shared host) then reaches all
// of them alike instead of whichever happened to run in a slow stretch. False if a run fails.
using Contenders = std::vector<std::pair<std::string, std::function<bool()>>>;
bool medianMsInRounds(int rounds, const Contenders& contenders, std::map<std::string, double>* ms) {
  std::vector<std::vector<double>> times(contenders.size());
  for (int r = 0; r < rounds; ++r) {
    for (size_t i = 0; i < contenders.size(); ++i) {
      const double start = nowMs();
      if (!contenders[i].second()) return false;
      times[i].push_back(nowMs() - start);
    }
  }
  for (size_t i = 0; i < contenders.size(); ++i) {
    std::sort(times[i].begin(), times[i].end());
    (*ms)[contenders[i].first] = times[i][times[i].size() / 2];
  }
  return true;
}

// The peak working set of this process after decoding one file, the DIB's pixels included.
int memoryReport(const char* path) {
  CorpusFile f;
  f.name = path;
  f.png = lumio::speed::readWholeFile(path);
  PROCESS_MEMORY_COUNTERS before = {};
  GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof before);
  const bool ok = lumio::speed::decodeToDib(f, true);
  PROCESS_MEMORY_COUNTERS after = {};
  GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof after);
  std::printf("%s: decode %s; peak working set %.1f MB (%.1f MB before the decode, file %.1f MB)\n", path,
              ok ? "ok" : "FAILED", after.PeakWorkingSetSize / 1e6, before.PeakWorkingSetSize / 1e6,
              f.png.size() / 1e6);
  return ok ? 0 : 1;
}

// Medians per file of one group, each step timed on its own, every step once a round.
int perFileReport(const std::string& group, int rounds) {
  std::vector<CorpusFile> files = lumio::speed::loadBenchCorpus();
  std::printf("%s: medians of %d rounds, ms per file\n%-40s %9s %9s %9s", group.c_str(), rounds, "file", "decode",
              "inflate", "rows");
#ifdef LUMIO_HAVE_PEERS
  std::printf(" %9s %11s", "Wuffs", "libdeflate");
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
#endif
  std::printf("\n");
  for (const CorpusFile& f : files) {
    if (f.group != group) continue;
    const Files one = {&f};
    std::vector<uint8_t> out(f.inflated);
    lumio::PngDecoder d;
    lumio::reset(d);
    lumio::BitmapInfo info;
    uint32_t stride = 0;
    if (!lumio::loadFromBytes(d, f.png.data(), uint32_t(f.png.size())) || !lumio::fastDecode(d) ||
        !lumio::bitmapInfoFor(d, &info, &stride))
      return fail("our fast decode", f), 1;
    std::vector<uint8_t> dib(size_t{stride} * d.height);
    Contenders c = {
        {"decode", [&] { return decodeOurs(one, true); }},
        {"inflate", [&] { return inflateOurs(one, true, out); }},
        {"rows", [&] { return lumio::fastWritePixels(d, dib.data(), stride); }},
#ifdef LUMIO_HAVE_PEERS
        {"wuffs", [&] { return decodeWuffs(one); }},
        {"libdeflate", [&] { return inflateLibdeflate(one, inflater, out); }},
#endif
    };
    std::map<std::string, double> ms;
    if (!medianMsInRounds(rounds, c, &ms)) return 1;
    std::printf("%-40s %9.2f %9.2f %9.2f", f.name.c_str(), ms["decode"], ms["inflate"], ms["rows"]);
#ifdef LUMIO_HAVE_PEERS
    std::printf(" %9.2f %11.2f", ms["wuffs"], ms["libdeflate"]);
#endif
    std::printf("\n");
    lumio::release(d);
  }
#ifdef LUMIO_HAVE_PEERS
  libdeflate_free_decompressor(inflater);
#endif
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "--memory") == 0) return memoryReport(argv[2]);
  if (argc > 2 && std::strcmp(argv[1], "--per-file") == 0)
    return perFileReport(argv[2], argc > 3 ? std::max(1, std::atoi(argv[3])) : 9);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::vector<CorpusFile> files = lumio::speed::loadBenchCorpus();
  if (files.empty()) {
    lumio::speed::explainMissingBenchCorpus("speed_harness_win32");
    return 1;
  }
  size_t largest = 0;
  for (const CorpusFile& f : files) largest = std::max<size_t>(largest, f.inflated);
  std::vector<uint8_t> out(largest), other(largest);

  // The two paths must agree before they are compared for speed.
  for (const CorpusFile& f : files) {
    uint32_t a = 0, b = 0;
    if (!lumio::inflateIdat(f.png.data(), uint32_t(f.png.size()), f.firstIdat, out.data(), f.inflated, &a) ||
        !lumio::fastInflateIdat(f.png.data(), uint32_t(f.png.size()), f.firstIdat, other.data(), f.inflated, &b) ||
        a != b || !std::equal(out.begin(), out.begin() + a, other.begin())) {
      std::fprintf(stderr, "the two inflaters disagree on %s\n", f.name.c_str());
      return 1;
    }
  }

#ifdef LUMIO_HAVE_PEERS
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
#endif
  std::map<std::string, double> ms;
  for (const char* group : lumio::speed::kCorpusGroups) {
    Files g;
    for (const CorpusFile& f : files)
      if (f.group == group) g.push_back(&f);
    if (g.empty()) continue;
    const std::string s = std::string("/") + group;
    Contenders c = {
        {"decode/ours_reference" + s, [&] { return decodeOurs(g, false); }},
        {"decode/ours_fast" + s, [&] { return decodeOurs(g, true); }},
        {"decode/stb_image" + s, [&] { return decodeStb(g); }},
        {"inflate/ours_reference" + s, [&] { return inflateOurs(g, false, out); }},
        {"inflate/ours_fast" + s, [&] { return inflateOurs(g, true, out); }},
        {"inflate/zlib" + s, [&] { return inflateZlib(g, out); }},
#ifdef LUMIO_HAVE_PEERS
        {"decode/wuffs" + s, [&] { return decodeWuffs(g); }},
        {"inflate/wuffs" + s, [&] { return inflateWuffs(g, out); }},
        {"inflate/libdeflate" + s, [&] { return inflateLibdeflate(g, inflater, out); }},
#endif
    };
    if (!medianMsInRounds(rounds, c, &ms)) return 1;
  }
#ifdef LUMIO_HAVE_PEERS
  libdeflate_free_decompressor(inflater);
#endif
  std::printf("32-bit build (under Wine), median of %d rounds per group, every contender once a round\n", rounds);
  lumio::speed::printSummary(files,
                             {{"Whole decode (32-bit)", {"ours fast", "decode/ours_fast"},
                               {
#ifdef LUMIO_HAVE_PEERS
                                   {"Wuffs", "decode/wuffs"},
#endif
                                   {"ours reference", "decode/ours_reference"}, {"stb_image", "decode/stb_image"}}},
                              {"Inflate (32-bit)", {"ours fast", "inflate/ours_fast"},
                               {
#ifdef LUMIO_HAVE_PEERS
                                   {"libdeflate 1.25", "inflate/libdeflate"}, {"Wuffs", "inflate/wuffs"},
#endif
                                   {"ours reference", "inflate/ours_reference"}, {"zlib", "inflate/zlib"}}}},
                             [&](const std::string& key) {
                               auto it = ms.find(key);
                               return it == ms.end() ? -1.0 : it->second;
                             });
#ifndef LUMIO_HAVE_PEERS
  std::printf("\nWuffs and libdeflate 1.25 were not built: put their sources in %s "
              "(wuffs/wuffs-v0.4.c, libdeflate/lib/...) or configure with -DLUMIO_PEERS_SRC=DIR\n",
              LUMIO_PEERS_SRC_TEXT);
#endif
  return 0;
}
