/*
 * Checks a request for a companies table and writes it, and also makes two of the request's parts:
 * a company from an operand and the date from the clock or the environment. Writing settles the
 * record count first, then the deletion marks that depend on it, and opens the output only after
 * both have passed. The records are made one at a time in a callback, so a large count does not
 * need a list of generated companies.
 */
#include "tools/companies/companies_table.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "tools/shared/output_file.h"
#include "tools/shared/shown_text.h"
#include "tools/shared/tool_failure.h"

namespace tools {
namespace {

constexpr char kCitySeparator = '|';
constexpr const char* kGeneratedName = "EMPRESA ";
// These are positions in company_fields(), where 0 is the record number; a change to the order of
// the fields has to be followed here.
constexpr std::size_t kNameField = 1;
constexpr std::size_t kCityField = 2;

std::size_t field_length(std::size_t field) {
  return static_cast<std::size_t>(company_fields()[field].length);
}

std::uint32_t record_count(const CompaniesRequest& request) {
  auto given = static_cast<std::uint32_t>(request.companies.size());
  if (!request.count) return given;
  if (*request.count > kMostCompanies) {
    throw UsageError("--count: at most " + std::to_string(kMostCompanies) + " records");
  }
  // Surplus names are refused, not dropped: three companies with --count 2 is an error.
  if (given > *request.count) {
    throw UsageError("--count " + std::to_string(*request.count) + " is less than the " +
                     std::to_string(given) + " companies given");
  }
  return *request.count;
}

std::vector<bool> deleted_marks(const CompaniesRequest& request, std::uint32_t count) {
  // One entry more than there are records, so that record n has marks[n] and entry 0 stays unused.
  std::vector<bool> marks(static_cast<std::size_t>(count) + 1, false);
  for (std::uint32_t n : request.deleted) {
    // The limit is the final count, so generated records can be marked too: with two names and
    // --count 5, record 4 is accepted and 6 refused.
    if (n < 1 || n > count) {
      throw UsageError("--deleted " + std::to_string(n) + ": the table has records 1 to " +
                       std::to_string(count));
    }
    marks[n] = true;
  }
  return marks;
}

std::uint16_t write_records(platform::File& out, const CompaniesRequest& request, std::uint32_t count,
                  const std::vector<bool>& deleted) {
  TableShape shape;
  shape.last_update = request.last_update;
  return write_table(out, company_fields(), count, shape,
                     [&](std::uint32_t n, TableRecord& r) {
                       // The callback sets every value, even the empty city, so nothing depends on
                       // what r held before.
                       r.values.resize(company_fields().size());
                       r.deleted = deleted[n];
                       r.values[0] = std::to_string(n);
                       // Records count from 1 and the vector from 0. Generated names go on with
                       // the record number: after two given companies the next is "EMPRESA 3".
                       if (n <= request.companies.size()) {
                         r.values[kNameField] = request.companies[n - 1].name;
                         r.values[kCityField] = request.companies[n - 1].city;
                       } else {
                         r.values[kNameField] = kGeneratedName + std::to_string(n);
                         r.values[kCityField].clear();
                       }
                     });
}

}  // namespace

Company parse_company(const std::string& argument, TextEncoding given) {
  std::size_t bar = argument.find(kCitySeparator);
  // Without a bar, find gives npos and substr takes the whole argument as the name.
  std::string name = argument.substr(0, bar);
  std::string city = bar == std::string::npos ? "" : argument.substr(bar + 1);
  // The table has a name and a city, nothing more to put a third field in.
  if (city.find(kCitySeparator) != std::string::npos) {
    throw UsageError("\"" + shown_given(argument) + "\": a company is NAME or NAME|CITY, with one \"|\" "
                     "at most");
  }
  Company company{stored_text(name, given, "\"" + shown_given(name) + "\""),
                  stored_text(city, given, "\"" + shown_given(city) + "\"")};
  // The limit is checked after conversion because it counts stored bytes: an accented letter of
  // two bytes in UTF-8 takes one in code page 850.
  if (company.name.size() > field_length(kNameField)) {
    throw UsageError("\"" + shown_given(name) + "\": a company name has at most " +
                     std::to_string(field_length(kNameField)) + " bytes");
  }
  if (company.city.size() > field_length(kCityField)) {
    throw UsageError("\"" + shown_given(city) + "\": a city has at most " +
                     std::to_string(field_length(kCityField)) + " bytes");
  }
  return company;
}

// The C library's re-entrant conversions go by other names on Windows.
std::tm broken_down(std::time_t moment, bool utc) {
  std::tm day{};
#ifdef _WIN32
  if (utc) gmtime_s(&day, &moment); else localtime_s(&day, &moment);
#else
  if (utc) gmtime_r(&moment, &day); else localtime_r(&moment, &day);
#endif
  return day;
}

TableDate table_date_now() {
  std::time_t now = std::time(nullptr);
  bool utc = false;
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0') {
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an older value would
    // look like a failure.
    errno = 0;
    long long seconds = std::strtoll(epoch, &end, 10);
    // The test of *end refuses text after the digits, such as "12x", and text with no digits at
    // all.
    if (*end != '\0' || errno != 0 || seconds < 0) {
      throw UsageError("SOURCE_DATE_EPOCH: not a number of seconds: \"" + shown_given(epoch) + "\"");
    }
    now = static_cast<std::time_t>(seconds);
    // Taking the day in UTC makes it independent of the machine's time zone: 86399 is still
    // 1970-01-01, 86400 is 1970-01-02.
    utc = true;
  }
  const std::tm day = broken_down(now, utc);
  // std::tm counts years from 1900 and months from 0.
  return {day.tm_year + 1900, day.tm_mon + 1, day.tm_mday};
}

std::string write_companies_table(const CompaniesRequest& request) {
  std::uint32_t count = record_count(request);
  std::vector<bool> deleted = deleted_marks(request, count);
  OutputFile out(request.path, request.replace);
  if (const std::uint16_t code = write_records(out.file(), request, count, deleted)) {
    fail_to_write(out.path(), code);
  }
  return out.commit();
}

}  // namespace tools
