// Links in the file system, made for a test the way a user or another program could leave
// them in a shared folder. Under Wine a symbolic link is made from the Unix side (the
// platform's own call makes none there), and removed from there too: a Win32 delete through a
// link removes its target under Wine.
#pragma once

#include <string>

namespace lumio::testing {

// A symbolic link at `link` whose target is `target`, as written (a relative target is taken
// from the link's folder; either slash separates). False when none could be made.
bool makeSymbolicLink(const std::string& link, const std::string& target);
// A second name `link` for the existing file `existing`.
bool makeHardLink(const std::string& link, const std::string& existing);
// Removes the name `path` itself, a link or a file, never what a link leads to.
bool removeName(const std::string& path);
// True when a directory entry of that name exists, even a link that leads nowhere.
bool nameExists(const std::string& path);

// Makes `folder` reachable as a network share, "\\\\host\\share", and gives that path; empty
// when the platform offers no way. Under Wine a share is a link in the prefix's
// dosdevices/unc folder; on Windows the drive's administrative share is used.
std::string shareFolder(const std::string& folder);
// Undoes shareFolder.
void unshareFolder(const std::string& share);

}  // namespace lumio::testing
