// The directory search of the Windows file system: FindFirstFile and
// FindNextFile, which take "*" and "?" themselves and list entries of every
// attribute.
#include "platform/directory_search.h"

#include <windows.h>

#include "platform/wildcard.h"
#include "platform/windows/directory_path.h"

namespace platform {
namespace {

bool is_directory(const WIN32_FIND_DATAA& entry) {
  return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Closes the search on every way out.
class Search {
 public:
  explicit Search(const std::string& name) : handle_(::FindFirstFileA(name.c_str(), &entry_)) {}
  ~Search() {
    if (found()) ::FindClose(handle_);
  }
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;

  bool found() const { return handle_ != INVALID_HANDLE_VALUE; }
  const WIN32_FIND_DATAA& entry() const { return entry_; }
  bool next() { return ::FindNextFileA(handle_, &entry_) != 0; }

 private:
  WIN32_FIND_DATAA entry_{};
  HANDLE handle_;
};

}  // namespace

bool directory_search_finds_file(const Directory& base, const std::string& name) {
  Search search(path_in(base, name));
  if (!search.found()) return false;
  if (!is_directory(search.entry())) return true;
  if (!has_wildcard(name)) return false;
  while (search.next()) {
    if (!is_directory(search.entry())) return true;
  }
  return false;
}

}  // namespace platform
