// A companies table with a memo field, and its memo file: a reader takes
// a shared lock on the memo file's first byte to read its header.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/file.h"
#include "support/test_support.h"
#include "tools/table_writer/table_writer.h"

namespace testing_support {

inline void write_memo_companies(const std::string& directory) {
  platform::OpenResult out = platform::create_file(platform::Directory(), directory + "/FIRMAS.DAT");
  ASSERT_TRUE(out.ok());
  tools::TableShape shape;
  shape.version = 0xF5;  // a table with an FPT memo file
  ASSERT_EQ(tools::write_table(out.file, {{"NOME", 'C', 10}, {"NOTAS", 'M', 10}}, 1, shape,
                               [](std::uint32_t, tools::TableRecord& record) {
                                 record.values = {"A", ""};
                               }),
            0);
  write_file(directory + "/FIRMAS.FPT", std::string(512, '\0'));
}

}  // namespace testing_support
