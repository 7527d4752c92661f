// Reading the control information of one installation through the
// runtime's own services, step by step as the report reads it: the first
// control file found (CONTROLE.OVL, else CONTROLE.IC) restored into
// variables, NUMEMP, the companies table counted with its deleted records,
// then the company name, the copy identifier, the disk number and the
// users, the scrambled ones unscrambled by LESENHA. The report's own checks
// apply: a value of the wrong kind fails as the report would fail on it.
//
// Nothing is written into the installation and nothing ends the process:
// the first failure ends the reading of this installation only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tools {

// Texts are code page 850, as the files hold them.
struct InstallationInfo {
  std::string directory;                    // as given
  std::optional<std::string> control_file;  // the name as it is on disk
  std::string numemp;
  std::uint32_t companies = 0;  // records, deleted ones included
  std::string company_name;
  std::string copy_id;
  std::string disk_number;
  std::optional<std::string> users;  // absent when NO_US1 is
  // Why the installation could not be read; the fields above it are then
  // not to be used, except `directory` and `control_file`.
  std::optional<std::string> error;
};

// The directory is a plain path, read from inside as the report reads the
// directory it runs in; the process works there only meanwhile.
InstallationInfo read_installation(const std::string& directory);

}  // namespace tools
