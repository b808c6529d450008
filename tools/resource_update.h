// Writing resources into a copy of an executable or module, with the platform's resource
// update calls. Shared by the quiz builder and by tests that make fixture modules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumio {

struct ResourceEntry {
  std::string type;            // a type name ("PATCH", "IMG"), or "#10" for RCDATA
  int id = 0;
  std::vector<uint8_t> bytes;  // empty bytes delete the resource
};

// Adds or replaces the resources in the file at `path` (language neutral). On failure
// returns false with the step that failed in *error and the system's code in *systemCode
// (0 when it set none), and the file is left as it was.
bool updateResources(const std::string& path, const std::vector<ResourceEntry>& entries,
                     std::string* error, unsigned long* systemCode = nullptr);

}  // namespace lumio
