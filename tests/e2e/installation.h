// An installation for the report to read, made by the project's own
// writers: the control file, the companies table, tables of any fields.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/value.h"
#include "support/directory_state.h"
#include "tools/control/control_file.h"
#include "tools/table_writer/table_writer.h"

namespace e2e {

// The control values of a typical installation, plain (not yet scrambled).
std::vector<tools::Assignment> typical_control_values();
// The same without the variable `name`.
std::vector<tools::Assignment> without(std::vector<tools::Assignment> values,
                                       const std::string& name);
// The same with `name` set to `value` (replaced or added).
std::vector<tools::Assignment> with(std::vector<tools::Assignment> values, const std::string& name,
                                    const core::Value& value);

// Writes a control file; the texts of the scrambled variables are
// scrambled as the companion command stores them.
void write_control(const std::string& path, std::vector<tools::Assignment> values);

// Writes a companies table of `count` generated companies; the record
// numbers in `deleted` are marked deleted.
void write_companies(const std::string& path, std::uint32_t count,
                     const std::vector<std::uint32_t>& deleted = {});

// Writes a table of the given fields; every record takes `values`.
void write_table(const std::string& path, const std::vector<tools::FieldSpec>& fields,
                 std::uint32_t count, const std::vector<std::string>& values);

// A typical installation in `directory` (made with the folders above it):
// its control file with `company_name`, and two companies.
void write_typical_installation(const std::string& directory, const std::string& company_name);

// The state of a directory's files, to show that a run changed none.
using testing_support::directory_state;
using testing_support::FileState;

}  // namespace e2e
