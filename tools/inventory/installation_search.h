// Finding the installations under a folder: every directory that holds a
// control file (CONTROLE.OVL or CONTROLE.IC) or the companies table
// (FIRMAS.DAT), in any letter case, the folder itself included. Names are
// plain paths: the runtime's file-name rules never apply to them.
#pragma once

#include <functional>
#include <string>

#include "platform/directory_listing.h"

namespace tools {

struct SearchVisitor {
  // A directory that counts as an installation, with the listing the
  // search took of it (reading the installation needs no other).
  std::function<void(const std::string& directory, platform::DirectoryListing listing)>
      installation;
  // A directory that could not be searched, and why.
  std::function<void(const std::string& directory, const std::string& reason)> unreadable;
};

// True when a directory of these entries counts as an installation: it
// holds a control file, or the companies table of one that has lost its
// control file (a broken installation is still one); the entry that the
// name reaches being no directory.
bool counts_as_installation(const std::string& directory,
                            const platform::DirectoryListing& listing);

// Walks the tree depth first, the entries of each directory in byte order
// of their names, each directory listed once. Installations are handed to
// the visitor as they are found. What is held on the way down is the path
// and the subdirectories still to be visited. Symbolic links to
// directories are not followed.
void find_installations(const std::string& root, const SearchVisitor& visit);

}  // namespace tools
