/*
 * Builds a module in steps, each needing the one before: copy the template, write the resources
 * into the copy, load it as data. The first failure ends the constructor with a null handle, so
 * callers should test handle() before using it.
 */
#include "tests/support/fixture_module.h"

#include <atomic>
#include <cstdlib>

#include "content/lzw.h"
#include "content/quiz_layout.h"

namespace lumio::testing {

std::string besideExecutable(const std::string& name) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s(path);
  size_t slash = s.find_last_of("\\/");
  return (slash == std::string::npos ? std::string() : s.substr(0, slash + 1)) + name;
}

FixtureModule::FixtureModule(const std::vector<ResourceEntry>& resources) {
  // Process id plus counter gives each fixture its own file, even when test programs run side by
  // side.
  static std::atomic<int> counter{0};
  path_ = besideExecutable("fixture-" + std::to_string(GetCurrentProcessId()) + "-" +
                           std::to_string(counter++) + ".dll");
  if (!CopyFileA(besideExecutable("lumio_fixture_template.dll").c_str(), path_.c_str(), FALSE)) {
    error_ = "cannot copy lumio_fixture_template.dll, error " + std::to_string(GetLastError());
    return;
  }
  if (!updateResources(path_, resources, &error_)) return;
  module_ = LoadLibraryExA(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module_) error_ = "cannot load fixture, error " + std::to_string(GetLastError());
}

FixtureModule::~FixtureModule() {
  // Unload first: Windows will not delete a file that is still mapped as a module.
  if (module_) FreeLibrary(module_);
  DeleteFileA(path_.c_str());
}

ResourceEntry packedResource(int id, const std::vector<uint8_t>& unpacked) {
  ResourceEntry e;
  e.type = kContentResourceType;
  e.id = id;
  uint8_t* out = nullptr;
  size_t size = 0;
  // When packing fails the entry keeps its type and id with empty bytes.
  if (LzwCodec::pack(unpacked.data(), unpacked.size(), &out, &size) == kLzwOk)
    e.bytes.assign(out, out + size);
  lzwFree(out);
  return e;
}

std::vector<ResourceEntry> quizResources(const QuizContent& quiz) {
  return {packedResource(kQuizResourceId, writeQuizBytes(quiz)), packedResource(kCodesResourceId, writeCodeBytes(quiz))};
}

}  // namespace lumio::testing
