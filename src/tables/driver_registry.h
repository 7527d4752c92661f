// The registered table drivers, by name, in registration order, and the
// default driver.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/unrecoverable.h"
#include "tables/driver.h"

namespace tables {

class DriverRegistry {
 public:
  explicit DriverRegistry(TableServices& services) : services_(services) {}

  // Registers one of the drivers this system has ("DBF", "DBFFPT",
  // "DBFBLOB", "DBFNTX") and runs its init; registering it again changes
  // nothing. False for a name this system has no driver for.
  bool register_driver(std::string_view name);
  Driver* find(std::string_view name) const;
  std::vector<std::string> names() const;

  // The default set by set_default_driver; else, once a driver is
  // registered, the first of "DBFNTX", "DBFCDX", "DBFFPT", "DBF" that is.
  std::string default_driver();
  bool set_default_driver(std::string_view name);
  // Forgets the default set: the registered drivers choose it again.
  void forget_default() { default_.clear(); }

 private:
  TableServices& services_;
  std::vector<std::unique_ptr<Driver>> drivers_;
  std::string default_;
};

// Start-up's registrations: the table layer, then the memo layer ("DBF",
// "DBFFPT", "DBFBLOB"), then the index layer ("DBF", "DBFFPT", "DBFNTX").
// A registration that fails stops the process (unrecoverable error 9004).
void register_standard_drivers(DriverRegistry& registry, const core::Unrecoverable& stop);

}  // namespace tables
