// Benchmark: the whole corpus of larger pictures (photo/ and generated/), decoded and
// inflated by both of our paths and by the peers, in one run. Each benchmark iteration is one
// pass over every file; the summary after the runs gives each peer's time per pass and the
// ratio peer time / our time (above 1: ours is faster); with --benchmark_repetitions=N the
// medians are compared.
//
// Whole decode: ours to the player's DIB forms (decode + bitmap header + pixels), the peers
// to their own native layouts (libpng and libspng without transformations, lodepng without
// colour conversion, stb_image as it loads). Each decoder allocates its output per file.
// Inflate: ours straight from the IDAT chunks of the file, the peers on the joined IDAT data
// (prepared outside the timing); zlib and libdeflate also verify the Adler-32, ours does not.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

namespace {

using lumio::speed::CorpusFile;

std::vector<CorpusFile>& corpus() {
  static std::vector<CorpusFile> files = lumio::speed::loadBenchCorpus();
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
void decodeOurs(benchmark::State& state) {
  for (auto _ : state) {
    for (const CorpusFile& f : corpus()) {
      lumio::PngDecoder d;
      lumio::reset(d);
      lumio::BitmapInfo info;
      uint32_t stride = 0;
      bool ok = lumio::loadFromBytes(d, f.png.data(), uint32_t(f.png.size())) &&
                (Fast ? lumio::fastDecode(d) : lumio::decode(d)) && lumio::bitmapInfoFor(d, &info, &stride);
      if (!ok) die("our decode", f.name);
      uint8_t* pixels = static_cast<uint8_t*>(std::malloc(size_t{stride} * d.height));
      ok = Fast ? lumio::fastWritePixels(d, pixels, stride) : lumio::writePixels(d, pixels, stride);
      if (!ok) die("our pixel writing", f.name);
      benchmark::DoNotOptimize(pixels[0]);
      std::free(pixels);
      lumio::release(d);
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

void decodeLibpng(benchmark::State& state) {
  for (auto _ : state) {
    for (const CorpusFile& f : corpus()) {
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

void decodeLibspng(benchmark::State& state) {
  for (auto _ : state) {
    for (const CorpusFile& f : corpus()) {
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

void decodeStb(benchmark::State& state) {
  for (auto _ : state) {
    for (const CorpusFile& f : corpus()) {
      int w, h, n;
      stbi_uc* pixels = stbi_load_from_memory(f.png.data(), int(f.png.size()), &w, &h, &n, 0);
      if (!pixels) die("stb_image", f.name);
      benchmark::DoNotOptimize(pixels[0]);
      stbi_image_free(pixels);
    }
  }
}

void decodeLodepng(benchmark::State& state) {
  for (auto _ : state) {
    for (const CorpusFile& f : corpus()) {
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
void inflateOurs(benchmark::State& state) {
  std::vector<uint8_t> out(largestInflated());
  for (auto _ : state) {
    for (const CorpusFile& f : corpus()) {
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

void inflateZlib(benchmark::State& state) {
  std::vector<uint8_t> out(largestInflated());
  for (auto _ : state) {
    for (const CorpusFile& f : corpus()) {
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

void inflateLibdeflate(benchmark::State& state) {
  std::vector<uint8_t> out(largestInflated());
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  for (auto _ : state) {
    for (const CorpusFile& f : corpus()) {
      size_t actual = 0;
      if (libdeflate_zlib_decompress(d, f.zlib.data(), f.zlib.size(), out.data(), f.inflated, &actual) !=
          LIBDEFLATE_SUCCESS)
        die("libdeflate", f.name);
      benchmark::DoNotOptimize(out[0]);
    }
  }
  libdeflate_free_decompressor(d);
}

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
  }
}

// ---- Summary ------------------------------------------------------------------------------------

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ms;  // benchmark name -> real time per corpus pass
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

void printSummary(const SummaryReporter& r) {
  auto get = [&](const std::string& name) {
    auto it = r.ms.find(name);
    return it == r.ms.end() ? 0.0 : it->second;
  };
  std::size_t bytes = 0, inflated = 0;
  for (const CorpusFile& f : corpus()) {
    bytes += f.png.size();
    inflated += f.inflated;
  }
  std::printf("\nCorpus: %zu files, %.1f MB of PNG, %.1f MB inflated\n", corpus().size(), bytes / 1e6,
              inflated / 1e6);
  std::printf("ratio = peer time / our time (above 1.00: ours is faster)\n\n");
  struct Group {
    const char* title;
    const char* fast;
    const char* reference;
    std::vector<std::pair<const char*, const char*>> peers;
  };
  const Group groups[] = {
      {"Whole decode", "decode/ours_fast", "decode/ours_reference",
       {{"libpng", "decode/libpng"}, {"libspng", "decode/libspng"}, {"stb_image", "decode/stb_image"},
        {"lodepng", "decode/lodepng"}}},
      {"Inflate (IDAT streams)", "inflate/ours_fast", "inflate/ours_reference",
       {{"zlib", "inflate/zlib"}, {"libdeflate", "inflate/libdeflate"}}},
  };
  for (const Group& g : groups) {
    const double fast = get(g.fast), ref = get(g.reference);
    std::printf("%s\n", g.title);
    std::printf("  %-12s %10s %14s %14s\n", "peer", "ms/pass", "ratio (fast)", "ratio (ref.)");
    std::printf("  %-12s %10.2f %14s %14.2f\n", "ours fast", fast, "1.00", fast > 0 ? ref / fast : 0.0);
    std::printf("  %-12s %10.2f %14.2f %14s\n", "ours ref.", ref, ref > 0 ? fast / ref : 0.0, "1.00");
    for (const auto& p : g.peers) {
      const double t = get(p.second);
      std::printf("  %-12s %10.2f %14.2f %14.2f\n", p.first, t, fast > 0 ? t / fast : 0.0, ref > 0 ? t / ref : 0.0);
    }
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (corpus().empty()) {
    lumio::speed::explainMissingBenchCorpus("benchmark");
    return 1;
  }
  checkAgreement();
  benchmark::RegisterBenchmark("decode/ours_reference", decodeOurs<false>)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("decode/ours_fast", decodeOurs<true>)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("decode/libpng", decodeLibpng)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("decode/libspng", decodeLibspng)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("decode/stb_image", decodeStb)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("decode/lodepng", decodeLodepng)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("inflate/ours_reference", inflateOurs<false>)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("inflate/ours_fast", inflateOurs<true>)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("inflate/zlib", inflateZlib)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("inflate/libdeflate", inflateLibdeflate)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printSummary(reporter);
  benchmark::Shutdown();
  return 0;
}
