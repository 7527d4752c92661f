// A test's directory as the handle the platform's file calls take.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "platform/directory.h"

namespace testing_support {

inline platform::Directory directory_handle(const std::filesystem::path& path) {
  platform::OpenedDirectory opened = platform::open_directory(path.string());
  EXPECT_TRUE(opened.ok()) << path << ": error " << opened.error;
  return std::move(opened.directory);
}

}  // namespace testing_support
