// Reading the control information of installations: the report's own
// steps (steps/control_steps) run on the runtime's services, and what
// they would print is kept. So every value is the one the report shows,
// read in the same order: the first control file found (CONTROLE.OVL,
// else CONTROLE.IC) restored into variables, NUMEMP, the companies table
// counted in XCOD with its deleted records, then the company name, the
// copy identifier, the disk number and the users, the scrambled ones
// unscrambled by LESENHA. A field of the companies table shadows a
// control variable or the counter as it does in the report.
//
// What the report would do there is found out as well, as if the same
// user ran it without a terminal (standard input not a terminal and at
// its end, so an error's question is answered "Quit"): an error the
// report's handler settles without a word is settled here so, and the
// steps go on; any other error, or an unrecoverable stop, ends them as it
// ends the report, with its line. A lock the report would wait for until
// it is granted is waited for at most as long as the reader is told; past
// that, the outcome is unknown and the cause names the locked file. The
// companies table and its memo file, which the report opens for reading
// and writing, are read here, but refused wherever the report's open
// would be (the rights, the file's attributes, the mount).
//
// Nothing is written into the installation and nothing ends the process:
// an error, exhausted memory included, ends the reading of this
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

// What the report comes to in an installation.
enum class Outcome {
  ok,         // it shows everything and exits with 0
  not_found,  // it says a file is not found and exits with 0
  fails,      // it stops with an error and exits with 1
  unknown,    // the inventory could not tell: the directory could not be read
};

// Texts are code page 850, as the files hold them and the report prints
// them.
struct InstallationInfo {
  std::string directory;                    // as given
  std::optional<std::string> control_file;  // the name as it is on disk
  bool no_control_file = false;             // neither control file was found
  // What the report shows; missing what it does not show (a file not
  // found, the steps after the one it stops at).
  std::optional<std::string> numemp;
  std::optional<std::int64_t> companies;  // XCOD after the count, deleted records included
  std::optional<std::string> company_name;
  std::optional<std::string> copy_id;
  std::optional<std::string> disk_number;
  std::optional<std::string> users;  // also missing when NO_US1 is
  // The report's exit status, 0 or 1; missing when the inventory could not
  // tell.
  std::optional<int> report_exit;
  // The report's own line: the error's, else the first "not found" one;
  // without its leading and trailing blanks.
  std::optional<std::string> report_says;
  // Why, in plain words, whenever the outcome is not ok: the file or
  // variable and what is wrong with it.
  std::optional<std::string> cause;
  // What kept the inventory from telling is the process's shortage (too
  // many files open, memory exhausted), not a fault of the installation:
  // read alone, it may well be read whole.
  bool shortage = false;

  Outcome outcome() const;
};

// The outcome's short name: "ok", "not found", "fails", "unknown".
const char* outcome_name(Outcome outcome);

struct RuntimeServices;

class InstallationReader {
 public:
  // A lock on a file of the installation is waited for until it is
  // granted, as the report waits.
  InstallationReader();
  // ... or at most `lock_wait`, after which the outcome is unknown and the
  // cause says which file is locked.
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
