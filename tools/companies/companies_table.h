// The companies table of an installation (FIRMAS.DAT), written by the
// companion command: one record per company, numbered from 1 in CODIGO.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/shared/shown_text.h"
#include "tools/table_writer/table_writer.h"

namespace tools {

struct Company {
  std::string name;  // NOME, at most 40 bytes
  std::string city;  // CIDADE, at most 20 bytes
};

// Enough for a table of ten million companies, the most CODIGO numbers.
constexpr std::uint32_t kMostCompanies = 9'999'999;

struct CompaniesRequest {
  std::string path;
  std::vector<Company> companies;  // the first records
  // Records in all: the companies given, then generated ones
  // ("EMPRESA n"); nothing means as many as were given.
  std::optional<std::uint32_t> count;
  std::vector<std::uint32_t> deleted;  // record numbers, from 1
  TableDate last_update{};
  bool replace = false;
};

// Checks the request (UsageError) and writes the table (ToolFailure when
// the file exists and may not be replaced, or cannot be written; a file
// this run created is then removed).
// What the new file could not keep of the old one's rights, as a line
// for the error stream ("" when it kept them all).
std::string write_companies_table(const CompaniesRequest& request);

// Parses "NAME" or "NAME|CITY", taking the texts in the `given` form
// (bytes or utf8) and storing them in code page 850.
Company parse_company(const std::string& argument, TextEncoding given = TextEncoding::bytes);

// The date of the last update: today, or the day of SOURCE_DATE_EPOCH
// (seconds since 1970, UTC) when that is set, so that a rebuilt sample is
// byte for byte the same.
TableDate table_date_now();

}  // namespace tools
