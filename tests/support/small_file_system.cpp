/*
 * Mounts a tmpfs of the given size over a directory and unmounts it with the object; on Windows
 * nothing is mounted and make_read_only returns false.
 */
#include "support/small_file_system.h"

#ifndef _WIN32
#include <sys/mount.h>
#endif

namespace testing_support {

#ifdef _WIN32
SmallFileSystem::SmallFileSystem(const std::string& directory, const std::string&)
    : directory_(directory) {}
SmallFileSystem::~SmallFileSystem() = default;
bool SmallFileSystem::make_read_only() { return false; }
#else
SmallFileSystem::SmallFileSystem(const std::string& directory, const std::string& size)
    : directory_(directory) {
  const std::string options = "size=" + size;
  mounted_ = ::mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallFileSystem::~SmallFileSystem() {
  if (mounted_) ::umount(directory_.c_str());
}

bool SmallFileSystem::make_read_only() {
  // Remounting changes the flags of the existing mount and keeps its files, so a test can fill it
  // first.
  return ::mount(nullptr, directory_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}
#endif

}  // namespace testing_support
