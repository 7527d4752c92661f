/*
 * Makes table drivers from their names and owns them for the life of the registry, so a pointer
 * from find stays good while others are added. Registration builds a driver, runs its init and
 * only then lists it. The default is picked from that list on first request and kept.
 */
#include "tables/driver_registry.h"

#include "core/error_codes.h"
#include "tables/index_driver.h"

namespace tables {
namespace {

std::unique_ptr<Driver> make_driver(std::string_view name, TableServices& services) {
  if (name == "DBF") return std::make_unique<DbfDriver>(services);
  if (name == "DBFFPT") return std::make_unique<FptDriver>(services);
  if (name == "DBFBLOB") return std::make_unique<BlobDriver>(services);
  if (name == "DBFNTX") return std::make_unique<NtxDriver>(services);
  return nullptr;
}

}  // namespace

bool DriverRegistry::register_driver(std::string_view name) {
  if (find(name) != nullptr) return true;
  std::unique_ptr<Driver> driver = make_driver(name, services_);
  if (!driver) return false;
  driver->init();
  drivers_.push_back(std::move(driver));
  return true;
}

Driver* DriverRegistry::find(std::string_view name) const {
  for (const auto& d : drivers_)
    if (d->name() == name) return d.get();
  return nullptr;
}

std::vector<std::string> DriverRegistry::names() const {
  std::vector<std::string> out;
  for (const auto& d : drivers_) out.push_back(d->name());
  return out;
}

std::string DriverRegistry::default_driver() {
  if (!default_.empty() || drivers_.empty()) return default_;
  // The choice sticks: with DBF and DBFFPT registered it is DBFFPT, and adding DBFNTX later
  // changes nothing until forget_default.
  for (const char* preferred : {"DBFNTX", "DBFCDX", "DBFFPT", "DBF"}) {
    if (find(preferred) != nullptr) {
      default_ = preferred;
      break;
    }
  }
  return default_;
}

bool DriverRegistry::set_default_driver(std::string_view name) {
  if (find(name) == nullptr) return false;
  default_ = std::string(name);
  return true;
}

void register_standard_drivers(DriverRegistry& registry, const core::Unrecoverable& stop) {
  // Repeated names do nothing, since register_driver answers true for one already listed; four
  // drivers result.
  for (const char* name : {"DBF", "DBF", "DBFFPT", "DBFBLOB", "DBF", "DBFFPT", "DBFNTX"}) {
    if (!registry.register_driver(name)) stop.stop(core::kDriverNotRegistered);
  }
}

}  // namespace tables
