// The turn that the writers of this program take, one at a time, to give a
// new file its final name in a directory, so that the name is looked at
// and taken in one turn and no two writers make one name in two spellings.
//
// The turn of a name is a file made exclusively beside it under the name's
// one spelling in lower case: "_name.turn". Making it needs the right to
// write in the directory, so no mere reader can hold a turn; it is open to
// its owner alone, so no other user can lock it either. It bears its
// writer's mark, so a turn's file left by a writer that was killed in its
// turn is known and cleared like any side file left behind. A turn lasts a
// few system calls; a writer waits a moment at most for another one's (one
// that is stopped, for one, may hold it for long).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/directory.h"
#include "platform/file.h"

namespace platform {

class WritersTurn {
 public:
  // Takes the turn of `name` in `directory` (relative to `base`, with its
  // last separator; "" for `base` itself), waiting a second at most. The
  // directory must outlive the turn.
  WritersTurn(const Directory& base, const std::string& directory, std::string_view name);
  // Gives the turn back: its file goes.
  ~WritersTurn();
  WritersTurn(const WritersTurn&) = delete;
  WritersTurn& operator=(const WritersTurn&) = delete;

  // 0 while the turn is held; kDirectoryBusy when another writer held it
  // throughout the wait; else the OS error code of making its file.
  std::uint16_t os_error() const { return os_error_; }

 private:
  const Directory& base_;
  std::string path_;
  File file_;
  std::uint16_t os_error_ = 0;
};

}  // namespace platform
