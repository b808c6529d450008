// Benchmark: the corpus of larger pictures in its four groups (photo, generated, screens, rgba),
// decoded and inflated by both of our paths and by the peers. Each benchmark iteration is one
// pass over the files of one group; the summary after the runs gives, per group and for the
// whole corpus, the ratio peer time / our time (above 1: ours is faster); with
// --benchmark_repetitions=N the medians are compared.
//
// Whole decode: ours to the player's DIB forms (decode + bitmap header + pixels); Wuffs to
// the form nearest ours (grey 8, indexed, BGR, BGRA) with its checksums ignored, as ours
// checks none; the others to their own native layouts (libpng and libspng without
// transformations, lodepng without colour conversion, stb_image as it loads). Each decoder
// allocates its output per file.
// Inflate: ours straight from the IDAT chunks of the file, the peers on the joined IDAT data
// (prepared outside the timing); libdeflate on the raw DEFLATE data inside it and Wuffs with
// checksums ignored (as ours), zlib verifying the Adler-32 (it cannot be told not to).
// Wuffs and libdeflate 1.25 are built from LUMIO_PEERS_SRC with our compiler and flags; when
// that folder is missing they are left out (libdeflate falls back to Debian's) and the
// summary says so.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <libdeflate.h>
#include <lodepng.h>
#include <png.h>
#include <spng.h>
#include <zlib.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "pictures/fast_inflate.h"
#include "pictures/fast_png.h"
#include "pictures/inflate.h"
#include "pictures/png_decoder.h"
#include "tests/speed/corpus.h"
#include "tests/speed/summary.h"
#ifdef LUMIO_HAVE_PEERS
#include "tests/speed/peer_wuffs.h"
#endif

namespace {

using lumio::speed::CorpusFile;

std::vector<CorpusFile>& corpus() {
  static std::vector<CorpusFile> files = lumio::speed::loadBenchCorpus();
  return files;
}

// The files of one group, each benchmark's pass (listed once, outside the timing).
const std::vector<const CorpusFile*>& groupFiles(const std::string& group) {
  static std::map<std::string, std::vector<const CorpusFile*>> groups;
  auto found = groups.find(group);
  if (found != groups.end()) return found->second;
  std::vector<const CorpusFile*>& files = groups[group];
  for (const CorpusFile& f : corpus())
    if (f.group == group) files.push_back(&f);
  return files;
}

size_t largestInflated() {
  size_t m = 0;
  for (const CorpusFile& f : corpus()) m = f.inflated > m ? f.inflated : m;
  return m;
}

[[noreturn]] void die(const char* what, const std::string& name) {
  std::fprintf(stderr, "benchmark: %s failed on %s\n", what, name.c_str());
  std::exit(1);
}

// ---- Whole decode -----------------------------------------------------------------------------

template <bool Fast>
void decodeOurs(benchmark::State& state, const std::string& group) {
  for (auto _ : state) {
    for (const CorpusFile* file : groupFiles(group)) {
      if (!lumio::speed::decodeToDib(*file, Fast)) die("our decode", file->name);
    }
  }
}

struct PngMemory {
  const uint8_t* data;
  size_t size;
  size_t at;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
  PngMemory* m = static_cast<PngMemory*>(png_get_io_ptr(png));
  if (length > m->size - m->at) png_error(png, "read past end");
  std::memcpy(out, m->data + m->at, length);
  m->at += length;
}

void decodeLibpng(benchmark::State& state, const std::string& group) {
  for (auto _ : state) {
    for (const CorpusFile* file : groupFiles(group)) {
      const CorpusFile& f = *file;
      png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
      png_infop info = png_create_info_struct(png);
      PngMemory m{f.png.data(), f.png.size(), 0};
      uint8_t* pixels = nullptr;
      std::vector<png_bytep> rows;
      if (setjmp(png_jmpbuf(png))) die("libpng", f.name);
      png_set_read_fn(png, &m, readFromMemory);
      png_read_info(png, info);
      const png_uint_32 h = png_get_image_height(png, info);
      const size_t rowBytes = png_get_rowbytes(png, info);
      png_set_interlace_handling(png);
      png_read_update_info(png, info);
      pixels = static_cast<uint8_t*>(std::malloc(rowBytes * h));
      rows.resize(h);
      for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels + y * rowBytes;
      png_read_image(png, rows.data());
      png_read_end(png, nullptr);
      benchmark::DoNotOptimize(pixels[0]);
      std::free(pixels);
      png_destroy_read_struct(&png, &info, nullptr);
    }
  }
}

void decodeLibspng(benchmark::State& state, const std::string& group) {
  for (auto _ : state) {
    for (const CorpusFile* file : groupFiles(group)) {
      const CorpusFile& f = *file;
      spng_ctx* ctx = spng_ctx_new(0);
      spng_set_png_buffer(ctx, f.png.data(), f.png.size());
      size_t size = 0;
      if (spng_decoded_image_size(ctx, SPNG_FMT_PNG, &size)) die("libspng", f.name);
      uint8_t* pixels = static_cast<uint8_t*>(std::malloc(size));
      if (spng_decode_image(ctx, pixels, size, SPNG_FMT_PNG, 0)) die("libspng", f.name);
      benchmark::DoNotOptimize(pixels[0]);
      std::free(pixels);
      spng_ctx_free(ctx);
    }
  }
}

void decodeStb(benchmark::State& state, const std::string& group) {
  for (auto _ : state) {
    for (const CorpusFile* file : groupFiles(group)) {
      const CorpusFile& f = *file;
      int w, h, n;
      stbi_uc* pixels = stbi_load_from_memory(f.png.data(), int(f.png.size()), &w, &h, &n, 0);
      if (!pixels) die("stb_image", f.name);
      benchmark::DoNotOptimize(pixels[0]);
      stbi_image_free(pixels);
    }
  }
}

void decodeLodepng(benchmark::State& state, const std::string& group) {
  for (auto _ : state) {
    for (const CorpusFile* file : groupFiles(group)) {
      const CorpusFile& f = *file;
      LodePNGState s;
      lodepng_state_init(&s);
      s.decoder.color_convert = 0;
      unsigned char* pixels = nullptr;
      unsigned w, h;
      if (lodepng_decode(&pixels, &w, &h, &s, f.png.data(), f.png.size())) die("lodepng", f.name);
      benchmark::DoNotOptimize(pixels[0]);
      std::free(pixels);
      lodepng_state_cleanup(&s);
    }
  }
}

// ---- Inflate ----------------------------------------------------------------------------------

template <bool Fast>
void inflateOurs(benchmark::State& state, const std::string& group) {
  std::vector<uint8_t> out(largestInflated());
  for (auto _ : state) {
    for (const CorpusFile* file : groupFiles(group)) {
      const CorpusFile& f = *file;
      uint32_t written = 0;
      bool ok = Fast ? lumio::fastInflateIdat(f.png.data(), uint32_t(f.png.size()), f.firstIdat, out.data(),
                                              f.inflated, &written)
                     : lumio::inflateIdat(f.png.data(), uint32_t(f.png.size()), f.firstIdat, out.data(),
                                          f.inflated, &written);
      if (!ok) die("our inflate", f.name);
      benchmark::DoNotOptimize(out[0]);
    }
  }
}

void inflateZlib(benchmark::State& state, const std::string& group) {
  std::vector<uint8_t> out(largestInflated());
  for (auto _ : state) {
    for (const CorpusFile* file : groupFiles(group)) {
      const CorpusFile& f = *file;
      z_stream z{};
      inflateInit(&z);
      z.next_in = const_cast<Bytef*>(f.zlib.data());
      z.avail_in = uInt(f.zlib.size());
      z.next_out = out.data();
      z.avail_out = uInt(f.inflated);
      int r = inflate(&z, Z_FINISH);
      if (r != Z_STREAM_END) die("zlib", f.name);
      inflateEnd(&z);
      benchmark::DoNotOptimize(out[0]);
    }
  }
}

void inflateLibdeflate(benchmark::State& state, const std::string& group) {
  std::vector<uint8_t> out(largestInflated());
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  for (auto _ : state) {
    for (const CorpusFile* file : groupFiles(group)) {
      const CorpusFile& f = *file;
      size_t actual = 0;
      // The DEFLATE data between the 2-byte zlib header and the 4-byte Adler-32.
      if (f.zlib.size() < 6 ||
          libdeflate_deflate_decompress(d, f.zlib.data() + 2, f.zlib.size() - 6, out.data(), f.inflated,
                                        &actual) != LIBDEFLATE_SUCCESS)
        die("libdeflate", f.name);
      benchmark::DoNotOptimize(out[0]);
    }
  }
  libdeflate_free_decompressor(d);
}

#ifdef LUMIO_HAVE_PEERS
void decodeWuffs(benchmark::State& state, const std::string& group) {
  for (auto _ : state) {
    for (const CorpusFile* file : groupFiles(group)) {
      uint8_t kept = 0;
      if (lumioPeerWuffsDecode(file->png.data(), file->png.size(), lumio::speed::nearestPeerForm(*file), &kept))
        die("Wuffs", file->name);
      benchmark::DoNotOptimize(kept);
    }
  }
}

void inflateWuffs(benchmark::State& state, const std::string& group) {
  std::vector<uint8_t> out(largestInflated());
  for (auto _ : state) {
    for (const CorpusFile* file : groupFiles(group)) {
      size_t written = 0;
      if (lumioPeerWuffsInflate(file->zlib.data(), file->zlib.size(), out.data(), file->inflated, &written) ||
          written != file->inflated)
        die("Wuffs inflate", file->name);
      benchmark::DoNotOptimize(out[0]);
    }
  }
}
#endif

// Before timing anything: our fast path must produce zlib's bytes on every file.
void checkAgreement() {
  std::vector<uint8_t> ours(largestInflated()), theirs(largestInflated());
  for (const CorpusFile& f : corpus()) {
    uint32_t written = 0;
    uLongf length = f.inflated;
    if (!lumio::fastInflateIdat(f.png.data(), uint32_t(f.png.size()), f.firstIdat, ours.data(), f.inflated,
                                &written) ||
        uncompress(theirs.data(), &length, f.zlib.data(), uLong(f.zlib.size())) != Z_OK || length != written ||
        std::memcmp(ours.data(), theirs.data(), written) != 0)
      die("agreement with zlib", f.name);
    // The peers' inflaters too: a measuring stick that gets other bytes measures nothing.
    size_t peerWritten = 0;
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    const bool libdeflateAgrees =
        f.zlib.size() >= 6 &&
        libdeflate_deflate_decompress(d, f.zlib.data() + 2, f.zlib.size() - 6, theirs.data(), f.inflated,
                                      &peerWritten) == LIBDEFLATE_SUCCESS &&
        peerWritten == written && std::memcmp(ours.data(), theirs.data(), written) == 0;
    libdeflate_free_decompressor(d);
    if (!libdeflateAgrees) die("agreement with libdeflate", f.name);
#ifdef LUMIO_HAVE_PEERS
    if (lumioPeerWuffsInflate(f.zlib.data(), f.zlib.size(), theirs.data(), f.inflated, &peerWritten) ||
        peerWritten != written || std::memcmp(ours.data(), theirs.data(), written) != 0)
      die("agreement with Wuffs", f.name);
#endif
  }
}

// ---- Summary ------------------------------------------------------------------------------------

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ms;  // benchmark name -> real time per pass of its group
  void ReportRuns(const std::vector<Run>& runs) override {
    // With --benchmark_repetitions the median of the repetitions counts, else the one run.
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const std::string name = r.run_name.function_name;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        ms[name] = r.GetAdjustedRealTime();  // in the benchmark's unit: ms
        medians_.insert(name);
      } else if (r.run_type == Run::RT_Iteration && !medians_.count(name)) {
        ms[name] = r.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

 private:
  std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  // Every large block comes fresh from the system and goes back when freed, for every
  // contender alike, as the player gets them on Windows (its heap hands blocks above about
  // 512 KB straight from virtual memory, and each DIB section is new memory). Left to itself,
  // glibc keeps a freed large block and hands it out again without page faults, but only to
  // a decoder that frees few enough of them per picture: a difference of the allocator, not
  // of the decoders.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  if (corpus().empty()) {
    lumio::speed::explainMissingBenchCorpus("benchmark");
    return 1;
  }
  checkAgreement();
  using Fn = void (*)(benchmark::State&, const std::string&);
  const std::vector<std::pair<const char*, Fn>> runs = {
    {"decode/ours_reference", decodeOurs<false>},
    {"decode/ours_fast", decodeOurs<true>},
#ifdef LUMIO_HAVE_PEERS
    {"decode/wuffs", decodeWuffs},
#endif
    {"decode/libpng", decodeLibpng},
    {"decode/libspng", decodeLibspng},
    {"decode/stb_image", decodeStb},
    {"decode/lodepng", decodeLodepng},
    {"inflate/ours_reference", inflateOurs<false>},
    {"inflate/ours_fast", inflateOurs<true>},
#ifdef LUMIO_HAVE_PEERS
    {"inflate/wuffs", inflateWuffs},
#endif
    {"inflate/libdeflate", inflateLibdeflate},
    {"inflate/zlib", inflateZlib},
  };
  for (const auto& run : runs)
    for (const char* group : lumio::speed::kCorpusGroups)
      if (!groupFiles(group).empty())
        benchmark::RegisterBenchmark((std::string(run.first) + "/" + group).c_str(), run.second, std::string(group))
            ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
#ifdef LUMIO_HAVE_PEERS
  const char* libdeflate = "libdeflate 1.25";
#else
  const char* libdeflate = "libdeflate (Debian)";
#endif
  using lumio::speed::SummaryRow;
  lumio::speed::printSummary(
      corpus(),
      {{"Whole decode (x86-64)", {"ours fast", "decode/ours_fast"},
        {
#ifdef LUMIO_HAVE_PEERS
            {"Wuffs", "decode/wuffs"},
#endif
            {"ours reference", "decode/ours_reference"}, {"libpng", "decode/libpng"},
            {"libspng", "decode/libspng"}, {"stb_image", "decode/stb_image"}, {"lodepng", "decode/lodepng"}}},
       {"Inflate (x86-64)", {"ours fast", "inflate/ours_fast"},
        {{libdeflate, "inflate/libdeflate"},
#ifdef LUMIO_HAVE_PEERS
         {"Wuffs", "inflate/wuffs"},
#endif
         {"ours reference", "inflate/ours_reference"}, {"zlib", "inflate/zlib"}}}},
      [&](const std::string& key) {
        auto it = reporter.ms.find(key);
        return it == reporter.ms.end() ? -1.0 : it->second;
      });
#ifndef LUMIO_HAVE_PEERS
  std::printf("\nWuffs and libdeflate 1.25 were not built: put their sources in %s "
              "(wuffs/wuffs-v0.4.c, libdeflate/lib/...) or configure with -DLUMIO_PEERS_SRC=DIR\n",
              LUMIO_PEERS_SRC_TEXT);
#endif
  benchmark::Shutdown();
  return 0;
}
