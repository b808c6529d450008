// Benchmark corpus: the larger pictures in four groups, read into memory once, with what
// each benchmark needs prepared outside the timed loops:
//   photo, generated  the shared corpus (LUMIO_CORPUS_DIR, default ../shared/bench-corpus)
//   screens, rgba     screenshot-like and diagram-like pictures, and large 8-bit RGBA desktops
//                     and plots, that make_screens_corpus.sh draws into the build tree
//                     (LUMIO_SCREENS_DIR, the folder holding screens/ and rgba/)
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <dirent.h>

#include "pictures/fast_png.h"
#include "pictures/png_decoder.h"
#include "tests/speed/idat_chunks.h"
#include "tests/speed/png_diff.h"

namespace lumio::speed {

struct CorpusFile {
  std::string group;  // photo, generated, screens or rgba
  std::string name;
  std::vector<uint8_t> png;
  std::vector<uint8_t> zlib;  // the joined IDAT data, for the peers' inflaters
  uint32_t firstIdat = 0;     // offset of the first IDAT chunk, for ours
  uint32_t inflated = 0;      // bytes of filtered scanlines
  uint8_t colourType = 0;     // from IHDR
  uint8_t bitDepth = 0;
};

constexpr const char* kCorpusGroups[] = {"photo", "generated", "screens", "rgba"};

// LUMIO_CORPUS_DIR, else the build's LUMIO_BENCH_CORPUS setting.
inline std::string benchCorpusDir() {
  const char* dir = std::getenv("LUMIO_CORPUS_DIR");
  return dir ? dir : LUMIO_BENCH_CORPUS_DIR;
}

inline void explainMissingBenchCorpus(const char* program) {
  std::fprintf(stderr,
               "%s: no pictures under %s/{photo,generated}: put the benchmark corpus there, or name "
               "its folder with cmake -DLUMIO_BENCH_CORPUS=DIR (or LUMIO_CORPUS_DIR=DIR)\n",
               program, benchCorpusDir().c_str());
}

inline std::string screensCorpusDir() {
  const char* dir = std::getenv("LUMIO_SCREENS_DIR");
  return dir ? dir : "";
}

inline std::vector<uint8_t> readWholeFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    std::vector<uint8_t> buffer(1 << 16);
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0)
      bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + long(n));
    std::fclose(f);
  }
  return bytes;
}

inline std::vector<CorpusFile> loadBenchCorpus() {
  std::vector<CorpusFile> files;
  for (const char* sub : kCorpusGroups) {
    const bool drawn = std::string(sub) == "screens" || std::string(sub) == "rgba";
    const std::string root = drawn ? screensCorpusDir() : benchCorpusDir();
    if (root.empty()) continue;
    std::string dir = root + "/" + sub;
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) names.push_back(name);
      }
      closedir(d);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      CorpusFile f;
      f.group = sub;
      f.name = std::string(sub) + "/" + name;
      f.png = readWholeFile(dir + "/" + name);
      PngDecoder d;
      reset(d);
      if (!loadFromBytes(d, f.png.data(), uint32_t(f.png.size())) || !d.firstIdat) {
        std::fprintf(stderr, "corpus: %s is not a PNG this decoder loads; left out\n", f.name.c_str());
        continue;
      }
      f.firstIdat = firstIdatOffset(d);
      f.inflated = expectedInflatedSize(f.png);
      f.colourType = d.colourType;
      f.bitDepth = d.bitDepth;
      release(d);
      f.zlib = joinedIdat(f.png);
      files.push_back(std::move(f));
    }
  }
  return files;
}

// One whole decode of ours, as the player's route makes it: the file read, its DIB header
// made, its pixels written into freshly allocated memory (fast: in one banded pass, the
// player's route for a picture that decodes; else decode, then writePixels). False on any
// failure.
inline bool decodeToDib(const CorpusFile& f, bool fast) {
  PngDecoder d;
  reset(d);
  BitmapInfo info;
  uint32_t stride = 0;
  bool ok = loadFromBytes(d, f.png.data(), uint32_t(f.png.size())) &&
            (fast ? bitmapInfoFor(d, &info, &stride) : decode(d) && bitmapInfoFor(d, &info, &stride));
  uint8_t* pixels = ok ? static_cast<uint8_t*>(std::malloc(size_t{stride} * d.height)) : nullptr;
  ok = ok && pixels && (fast ? decodeBanded(d, pixels, stride) : writePixels(d, pixels, stride));
  std::free(pixels);
  release(d);
  return ok;
}

}  // namespace lumio::speed
