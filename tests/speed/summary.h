// The benchmark's summary tables, shared by the native benchmark and the 32-bit harness:
// per group of the corpus and for the whole corpus, each decoder's time per pass and the
// ratio peer time / our time (above 1.00: ours is faster). The whole is the sum of the
// groups' times, for ours and for each peer alike.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/speed/corpus.h"

namespace lumio::speed {

struct SummaryRow {
  const char* label;  // as printed
  std::string key;    // "decode/libpng": the time of group g is looked up as key + "/" + g
};

struct SummaryTable {
  const char* title;
  SummaryRow ours;                 // the ratios' denominator: our fast path
  std::vector<SummaryRow> others;  // our reference path and the peers
};

// timeMs(key) gives the median time per pass of one benchmark, or a negative value when it
// did not run.
inline void printSummary(const std::vector<CorpusFile>& files, const std::vector<SummaryTable>& tables,
                         const std::function<double(const std::string&)>& timeMs) {
  std::vector<std::string> groups;
  for (const char* g : kCorpusGroups)
    for (const CorpusFile& f : files)
      if (f.group == g) {
        groups.push_back(g);
        break;
      }
  std::printf("\nCorpus:");
  for (const std::string& g : groups) {
    size_t n = 0, bytes = 0, inflated = 0;
    for (const CorpusFile& f : files)
      if (f.group == g) ++n, bytes += f.png.size(), inflated += f.inflated;
    std::printf("  %s %zu files (%.1f MB PNG, %.1f MB inflated);", g.c_str(), n, bytes / 1e6, inflated / 1e6);
  }
  std::printf("\nratio = peer time / our fast path's time (above 1.00: ours is faster)\n");
  auto total = [&](const std::string& key) {
    double sum = 0;
    for (const std::string& g : groups) {
      const double t = timeMs(key + "/" + g);
      if (t < 0) return -1.0;
      sum += t;
    }
    return sum;
  };
  for (const SummaryTable& t : tables) {
    std::printf("\n%s\n  %-16s", t.title, "");
    for (const std::string& g : groups) std::printf(" %10s", g.c_str());
    std::printf(" %10s\n  %-16s", "whole", (std::string(t.ours.label) + " ms").c_str());
    for (const std::string& g : groups) std::printf(" %10.2f", timeMs(t.ours.key + "/" + g));
    std::printf(" %10.2f\n", total(t.ours.key));
    for (const SummaryRow& r : t.others) {
      std::printf("  %-16s", r.label);
      for (const std::string& g : groups) {
        const double ours = timeMs(t.ours.key + "/" + g), theirs = timeMs(r.key + "/" + g);
        if (ours > 0 && theirs >= 0) std::printf(" %10.2f", theirs / ours);
        else std::printf(" %10s", "-");
      }
      const double ours = total(t.ours.key), theirs = total(r.key);
      if (ours > 0 && theirs >= 0) std::printf(" %10.2f\n", theirs / ours);
      else std::printf(" %10s\n", "-");
    }
  }
}

// The output form of ours, for a peer that can be asked for one: grey 8 for grey (with or
// without alpha: ours drops it), indexed for palette pictures, BGR for truecolour, BGRA for
// truecolour with alpha. Values as in peer_wuffs.h.
inline int nearestPeerForm(const CorpusFile& f) {
  switch (f.colourType) {
    case 0:
    case 4: return 0;
    case 3: return 1;
    case 2: return 2;
    default: return 3;
  }
}

}  // namespace lumio::speed
