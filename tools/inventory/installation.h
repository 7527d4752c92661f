// Reading the control information of installations: the report's own
// steps (steps/control_steps) run on the runtime's services, and what
// they would print is kept. So every value is the one the report shows,
// read in the same order: the first control file found (CONTROLE.OVL,
// else CONTROLE.IC) restored into variables, NUMEMP, the companies table
// counted in XCOD with its deleted records, then the company name, the
// copy identifier, the disk number and the users, the scrambled ones
// unscrambled by LESENHA. A field of the companies table shadows a
// control variable or the counter as it does in the report, and the
// report's failures are failures here.
//
// Three differences are deliberate: a missing companies table, which the
// report only mentions, is a failure here; an error the report settles
// without a word (the table held by another program) is a failure too;
// and a companies table that may be read but not written, where the report
// stops, is read and counted here, with a word of where the report stops.
// A file that may not be read is named as such ("permission denied"), not
// as one that another program holds.
//
// Nothing is written into the installation and nothing ends the process:
// the first failure, exhausted memory included, ends the reading of this
// installation only. The installation is read through a handle of its
// directory, which the services hold while they read it; the process
// never changes its working directory, so readers in several threads,
// each with its own services, read installations side by side.
//
// The services are built once, for the first installation; every
// installation starts from them as built (settings at their defaults, no
// variable, no table open, no routine running, no error noted) and leaves
// them so for the next.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "platform/directory.h"
#include "platform/directory_listing.h"

namespace tools {

// Texts are code page 850, as the files hold them.
struct InstallationInfo {
  std::string directory;                    // as given
  std::optional<std::string> control_file;  // the name as it is on disk
  bool no_control_file = false;             // neither control file was found
  std::string numemp;
  std::int64_t companies = 0;  // XCOD after the count: the records, deleted ones included
  std::string company_name;
  std::string copy_id;
  std::string disk_number;
  std::optional<std::string> users;  // absent when NO_US1 is
  // Why the report would stop where this was read: it cannot open the
  // companies table for writing (the inventory only reads it).
  std::optional<std::string> report_fails;
  // Why the installation could not be read; the fields above it are then
  // not to be used, except `directory`, `control_file`, `no_control_file`
  // and `report_fails`.
  std::optional<std::string> error;
  // The error is the process's shortage (too many files open, memory
  // exhausted), not a fault of the installation: read alone, it may well
  // be read whole.
  bool shortage = false;
};

struct RuntimeServices;

class InstallationReader {
 public:
  // A lock on a file of the installation is waited for until it is
  // granted.
  InstallationReader();
  // ... or at most `lock_wait`, after which the installation is not read
  // and its row says which file is locked.
  explicit InstallationReader(std::chrono::milliseconds lock_wait);
  ~InstallationReader();
  InstallationReader(const InstallationReader&) = delete;
  InstallationReader& operator=(const InstallationReader&) = delete;

  // The directory at a plain path, opened as given (links followed), and
  // read as the report reads the directory it runs in. Every name in it is
  // looked up in one listing of it.
  InstallationInfo read(const std::string& directory);
  // The directory already open, shown as `shown`, with the listing the
  // caller took of it just before.
  InstallationInfo read(const std::string& shown, platform::Directory directory,
                        platform::DirectoryListing listing);

 private:
  // Runs the steps in the services' directory.
  void run_steps(InstallationInfo& info);
  // Takes the services back to their start for the next installation.
  void start_afresh();

  std::optional<std::chrono::milliseconds> lock_wait_;
  std::unique_ptr<RuntimeServices> services_;  // built on the first read
};

// The system's words for why a directory could not be read; lack of memory
// as the rest of the inventory words it.
std::string failure_reason(const std::error_code& error);

}  // namespace tools
