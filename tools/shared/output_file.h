// The files the companion command writes. Each is written beside its final
// name and renamed into place once it is complete, so the directory holds
// the old file (or none) or the whole new one, whenever the run stops.
//
// An existing file is never replaced unless the caller says so, and then
// only a regular file: a link, a directory, a device or a FIFO under the
// name is left as it is. File names are matched without regard to letter
// case, as the runtime matches them when it opens a file: with
// "FIRMAS.DAT" present, "firmas.dat" names it too, so that name is taken
// as existing and, when replacing, the file that exists is the one
// replaced. Both are decided again as the new file takes its name: a file
// that appeared meanwhile is not replaced either, and one that another
// process holds is not replaced at all.
#pragma once

#include <optional>
#include <string>

#include "platform/file.h"
#include "platform/replacement_file.h"

namespace tools {

class OutputFile {
 public:
  // Claims `path` (ToolFailure when it may not be written), clears the side
  // files that runs stopped before their end left beside it, and creates
  // the new file under its side name.
  OutputFile(const std::string& path, bool replace);
  // A new file not committed is removed; the old one stays.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // The new file, open for reading and writing.
  platform::File& file() { return replacement_->file(); }
  // The name the file takes: the existing spelling when replacing.
  const std::string& path() const { return path_; }

  // Puts the whole new file in the place of the old one (ToolFailure when
  // it cannot be; the old file then stays). What the new file could not
  // keep of the old one's rights, as a line for the error stream without
  // the program's name ("" when it kept them all).
  std::string commit();

 private:
  // The files are named relative to the working directory.
  platform::Directory directory_;
  std::string path_;
  bool replace_;
  std::optional<platform::ReplacementFile> replacement_;
};

// "PATH: cannot write: REASON", in the platform's words for the code.
[[noreturn]] void fail_to_write(const std::string& path, std::uint16_t os_error);

}  // namespace tools
