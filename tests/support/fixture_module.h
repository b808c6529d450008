// A resource-only module made for one test: a copy of the empty fixture template with the
// given resources written in, loaded as a data file. Deleted again when the object ends.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "content/quiz_writer.h"
#include "tools/resource_update.h"

namespace lumio::testing {

class FixtureModule {
 public:
  explicit FixtureModule(const std::vector<ResourceEntry>& resources);
  ~FixtureModule();
  FixtureModule(const FixtureModule&) = delete;
  FixtureModule& operator=(const FixtureModule&) = delete;

  HMODULE handle() const { return module_; }
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }

 private:
  std::string path_;
  std::string error_;
  HMODULE module_ = nullptr;
};

// PATCH 104 and 105 entries packed with LzwCodec::pack from a quiz description.
std::vector<ResourceEntry> quizResources(const QuizContent& quiz);
// One PATCH entry of raw bytes packed with LzwCodec::pack (for damaged-content fixtures).
ResourceEntry packedResource(int id, const std::vector<uint8_t>& unpacked);

// Path of a file beside the running test executable.
std::string besideExecutable(const std::string& name);

}  // namespace lumio::testing
