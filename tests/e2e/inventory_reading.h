// What the report and the inventory make of one installation, in one
// shape that compares: the values shown, by the inventory's names, the
// report's exit status and its own line. And the JSON Schema a line of
// the inventory holds to.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/process_runner.h"

namespace e2e {

// Both programs speak UTF-8 here: the report shows its bytes so in this
// locale, the inventory's JSON always does.
inline const std::vector<std::string> kUtf8 = {"LC_ALL=C.UTF-8"};

struct Reading {
  std::map<std::string, std::string> values;
  int exit = -1;
  std::optional<std::string> says;

  bool operator==(const Reading&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Reading& r);

// The report's run: what it showed, its exit status and its own line (the
// error line it prints two lines above the routine that failed, else the
// first line of an unrecoverable stop on the error stream, else its first
// line of a file not found), without blanks around it.
Reading from_report(const testing_support::ProcessRun& run);

// One JSON line of the inventory.
Reading from_inventory(const nlohmann::json& line);
Reading from_inventory(const testing_support::ProcessRun& run);

// The error's code as the report words it: "Error BASE/1003", or the
// number of an unrecoverable error.
std::string error_code(const std::string& text);

// The lines of a program's output, without their line ends.
std::vector<std::string> lines_of(const std::string& text);

// The JSON Schema of the inventory's line, as the tree ships it.
nlohmann::json inventory_schema();

// Where `value` breaks `schema`, one line each; empty when it holds. The
// part of JSON Schema the inventory's schema uses: "type" (a name or a
// list of names), "properties", "required" and "additionalProperties"
// false; the other keywords are notes.
std::vector<std::string> schema_violations(const nlohmann::json& schema,
                                           const nlohmann::json& value);

}  // namespace e2e
