// A directory as a handle: opened once, then every name is resolved,
// tested, listed and opened relative to it. A service that reaches files
// is given the directory it works in, as it is given the settings; nothing
// changes the process's working directory, so several directories can be
// worked in at once, one thread each.
//
// On POSIX systems the handle is an open descriptor of the directory (the
// openat family); on Windows it is the directory's path, kept with an open
// handle of it that keeps the directory from being renamed or removed
// meanwhile.
//
// The listings taken of a directory while an operation holds them
// (HeldListings) hang off its handle: a handle and what it holds are used
// by one thread at a time.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>

#include "platform/directory_listing.h"

namespace platform {

// Which directory a handle leads to, however it was reached: the device
// and the file number (the volume and the file index on Windows).
struct DirectoryIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  bool operator==(const DirectoryIdentity&) const = default;
};

class Directory {
 public:
  // The working directory of the process.
  Directory() = default;
  ~Directory();
  // A handle moved from is the working directory.
  Directory(Directory&& other) noexcept;
  Directory& operator=(Directory&& other) noexcept;
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;

  bool is_working_directory() const;

#ifdef _WIN32
  // Takes over an open handle of the directory at `prefix` (its path with
  // a separator at the end).
  Directory(std::string prefix, void* handle) : prefix_(std::move(prefix)), handle_(handle) {}
  // What a relative name is put behind: "" for the working directory.
  const std::string& prefix() const { return prefix_; }
  void* native_handle() const { return handle_; }
#else
  // Takes over an open descriptor of a directory.
  explicit Directory(int descriptor) : descriptor_(descriptor) {}
  // What names are opened relative to: AT_FDCWD for the working directory.
  int descriptor() const { return descriptor_; }
  // Whether the descriptor has been read as a listing, and must be wound
  // back before it is read again.
  bool listed() const { return listed_; }
  void mark_listed() const { listed_ = true; }
#endif

  // The listing of the directory `path` leads to from here ("" for this
  // one, else as name resolution names it, ending in a separator): one
  // that an operation holds, else one taken now, held when an operation
  // holds this directory's listings and put in `taken` when none does.
  const DirectoryListing& listing_of(const std::string& path, DirectoryListing& taken) const;
  // A name was made, removed or renamed through this handle: nothing held
  // can be trusted any more.
  void forget_listings() const;

 private:
  friend class HeldListings;

  // The listings held while any operation holds them, by path; a deque,
  // so that what listing_of returned stays put.
  struct Held {
    int operations = 0;
    std::deque<std::pair<std::string, DirectoryListing>> listings;
  };

  void close();

#ifdef _WIN32
  std::string prefix_;
  void* handle_ = nullptr;
#else
  static constexpr int kWorkingDirectory = -100;  // AT_FDCWD
  int descriptor_ = kWorkingDirectory;
  mutable bool listed_ = false;
#endif
  mutable Held held_;
};

// A directory opened, or the system's code (errno, or the Windows error)
// of why it could not be.
struct OpenedDirectory {
  Directory directory;
  int error = 0;
  bool ok() const { return error == 0; }
};

// Opens the directory at `path` as given: a plain path, links followed,
// no letter case matched.
OpenedDirectory open_directory(const std::string& path);

// Opens the entry `name` of `parent` (or "..", "../..", ... above it) as a
// directory, never through a symbolic link: a link under the name fails
// as a link does (ELOOP), anything but a directory as ENOTDIR.
OpenedDirectory open_subdirectory(const Directory& parent, const std::string& name);

struct IdentityResult {
  DirectoryIdentity identity;
  int error = 0;  // the system's code when the directory could not be asked
};

IdentityResult identity_of(const Directory& directory);

// What the system's code of a failed directory open means.
enum class DirectoryFailure {
  missing,          // nothing under the name, or a directory on the way missing
  not_a_directory,  // an entry that is no directory
  link,             // a link where none is followed
  other,
};

DirectoryFailure directory_failure(int error);

}  // namespace platform
