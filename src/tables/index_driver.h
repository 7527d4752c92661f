// "DBFNTX": index files on top of the memo layer. Its structural index
// option is off and nothing in this system turns it on, so opening a table
// never opens an index file and no table has a controlling order: the
// index layer hands every operation down to the layers below.
#pragma once

#include "tables/memo_driver.h"

namespace tables {

class NtxDriver : public FptDriver {
 public:
  using FptDriver::FptDriver;

  std::string name() const override { return "DBFNTX"; }
  static constexpr const char* kIndexExtension = ".ntx";
};

}  // namespace tables
