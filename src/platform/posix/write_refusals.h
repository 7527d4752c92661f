// The two halves of telling whether a file may be opened for writing, for
// an open that reads the file and must meet what a writer would: the
// rights and the mount, asked of the name before the open, and the file's
// attributes, asked of the open file itself, so that no second open is
// needed to read them.
#pragma once

#include <optional>
#include <string>

#include "platform/directory.h"
#include "platform/file.h"
#include "platform/file_access.h"

namespace platform {

// What the rights and the mount answer for the entry `resolved` (a name as
// found on disk) relative to `base`: granted, or not granted with the
// refusal, which may be the file's attributes when the rights alone do not
// explain it, or with none when the system cannot tell (a file that is not
// there).
struct RightsAnswer {
  bool granted = false;
  std::optional<AccessRefusal> refusal;
};
RightsAnswer rights_for(const Directory& base, const std::string& resolved, Access access);

// The attributes of the open regular file `descriptor` that refuse every
// open for writing, whoever asks: immutable and append-only. Nothing when
// none does, or when the file system keeps no attributes.
std::optional<AccessRefusal> attribute_refusal(NativeFile descriptor);

}  // namespace platform
