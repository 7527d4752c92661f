// Finding the installations under a folder: every directory that holds a
// control file (CONTROLE.OVL or CONTROLE.IC) or the companies table
// (FIRMAS.DAT), in any letter case, the folder itself included. Names are
// plain paths: the runtime's file-name rules never apply to them.
//
// The walk trusts nothing it saw before: each directory is opened through
// the handle of its parent, never through a symbolic link, so a path is
// never resolved again from the top (a tree deeper than any path the
// system takes is walked whole) and a directory swapped for a link
// meanwhile is not followed. It never enters a directory it is already
// inside (a tree mounted within itself): it passes over it and says so.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/directory.h"
#include "platform/directory_listing.h"
#include "tools/inventory/walk_options.h"

namespace tools {

// An installation the walk found: the path it shows (the folder as given,
// then the names below it), the open directory and the listing the walk
// took of it (reading the installation needs no other), and which
// directory it is, to know it again when it must be opened again.
struct FoundInstallation {
  std::string path;
  platform::Directory directory;
  platform::DirectoryListing listing;
  platform::DirectoryIdentity identity;
};

struct SearchVisitor {
  std::function<void(FoundInstallation found)> installation;
  // A directory that could not be searched, and why.
  std::function<void(const std::string& directory, const std::string& reason)> unreadable;
  // A directory passed over: it is `ancestor`, which the walk is inside.
  std::function<void(const std::string& directory, const std::string& ancestor)> loop;
  // The process has too many files open for the walk to open a directory:
  // let go of what the installations handed over hold. The walk then tries
  // again, and, if that is not enough, holds fewer of its own.
  std::function<void()> relieve;
};

// True when a directory of these entries counts as an installation: it
// holds a control file, or the companies table of one that has lost its
// control file (a broken installation is still one); the entry that the
// name reaches being no directory.
bool counts_as_installation(const platform::Directory& directory,
                            const platform::DirectoryListing& listing);

// The directories the walk keeps open on its way down, at most. Those
// nearest the top that still have subdirectories to visit are closed and
// opened again from below ("..", checked to be the same directory) when
// the walk comes back to them. When the process runs out of descriptors,
// the walk keeps only the deepest from then on.
constexpr std::size_t kHeldDirectories = 64;

// One walk over a tree, as find_installations walks it, which can be told
// to hold fewer handles while it runs (from the visitor too): when the
// process runs short of descriptors, only the deepest directory's handle
// stays open from then on.
class InstallationSearch {
 public:
  InstallationSearch(const std::string& root, const SearchVisitor& visit,
                     const WalkOptions& options = {},
                     std::size_t held_directories = kHeldDirectories);
  ~InstallationSearch();
  InstallationSearch(const InstallationSearch&) = delete;
  InstallationSearch& operator=(const InstallationSearch&) = delete;

  void run();
  void hold_fewer();

 private:
  class Walk;
  std::unique_ptr<Walk> walk_;
};

// Walks the tree depth first, the entries of each directory in byte order
// of their names, each directory listed once. `root` is opened as given
// (links followed, as the user named it). Installations are handed to the
// visitor as they are found. What is held on the way down is the path,
// the directories on it and their subdirectories still to be visited.
// What `options` leave out is not entered.
void find_installations(const std::string& root, const SearchVisitor& visit,
                        const WalkOptions& options = {},
                        std::size_t held_directories = kHeldDirectories);

// How far the question below looks: directories up to kHintDepth levels
// below the one asked about, nearest first, at most kHintDirectories of
// them, so that a large tree with no installation costs little.
constexpr std::size_t kHintDepth = 3;
constexpr std::size_t kHintDirectories = 256;

// Whether a directory below `directory` holds an installation: what a
// folder of installations given without --recursive holds. Stops at the
// first one; links are not followed. No answer when the process ran short
// of descriptors or memory on the way: a directory it could not open may
// hold one.
enum class InstallationsBelow { some, none, unknown };
InstallationsBelow installations_below(const std::string& directory);

}  // namespace tools
