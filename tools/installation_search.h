// Finding the installations under a folder: every directory that holds a
// control file (CONTROLE.OVL or CONTROLE.IC) or the companies table
// (FIRMAS.DAT), in any letter case, the folder itself included. Names are
// plain paths: the runtime's file-name rules never apply to them.
#pragma once

#include <functional>
#include <string>

namespace tools {

struct SearchVisitor {
  // A directory holding a control file or the companies table.
  std::function<void(const std::string& directory)> installation;
  // A directory that could not be searched, and why.
  std::function<void(const std::string& directory, const std::string& reason)> unreadable;
};

// Walks the tree depth first, the entries of each directory in byte order
// of their names, holding only the names of the directories on the way
// down. Symbolic links to directories are not followed.
void find_installations(const std::string& root, const SearchVisitor& visit);

}  // namespace tools
