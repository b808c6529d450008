/*
 * Applies a list of resource entries to a module file through one update handle: each entry is
 * queued on it, and the file is written when the handle is closed with success, or left alone when
 * a step fails.
 */
#include "tools/resource_update.h"

#include <windows.h>

namespace lumio {

namespace {

// MAKEINTRESOURCE for "#n" names, the name itself otherwise.
LPCSTR resourceType(const std::string& type) {
  // "#10" gives the integer type 10. A name comes back as a pointer into `type`, so that string
  // must outlive the call using it.
  if (type.size() > 1 && type[0] == '#') return MAKEINTRESOURCEA(std::stoi(type.substr(1)));
  return type.c_str();
}

std::string lastError(const char* what) {
  return std::string(what) + " failed with error " + std::to_string(GetLastError());
}

}  // namespace

bool updateResources(const std::string& path, const std::vector<ResourceEntry>& entries,
                     std::string* error, unsigned long* systemCode) {
  auto failed = [&](const std::string& what) {
    if (systemCode) *systemCode = GetLastError();
    if (error) *error = lastError(what.c_str());
  };
  HANDLE update = BeginUpdateResourceA(path.c_str(), FALSE);
  if (!update) {
    failed("BeginUpdateResource");
    return false;
  }
  for (const ResourceEntry& e : entries) {
    // A null pointer with size 0 asks for deletion; data() of an empty vector need not be null.
    void* data = e.bytes.empty() ? nullptr : const_cast<uint8_t*>(e.bytes.data());
    if (!UpdateResourceA(update, resourceType(e.type), MAKEINTRESOURCEA(e.id),
                         MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), data,
                         static_cast<DWORD>(e.bytes.size()))) {
      // The error is read before the handle is closed, as closing can replace it.
      failed("UpdateResource for " + e.type + " " + std::to_string(e.id));
      EndUpdateResourceA(update, TRUE);  // discard: the file stays as it was
      return false;
    }
  }
  if (!EndUpdateResourceA(update, FALSE)) {
    failed("EndUpdateResource");
    return false;
  }
  return true;
}

}  // namespace lumio
