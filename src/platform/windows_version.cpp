/*
 * Composes the text for a Windows release from the fields of one record, without asking the system
 * anything. windows_version_text joins platform, edition and number in a fixed order, then the
 * service pack. Each helper returns its part with a leading space, or an empty string when it has
 * nothing to add, so the join needs no separators.
 */
#include "platform/windows_version.h"

#include <cstdio>

namespace platform {
namespace {

using Record = WindowsVersionRecord;

bool has_suite(const Record& record, std::uint16_t suite) { return (record.suite & suite) != 0; }

std::string nt_platform_text(const Record& record) {
  if (record.major == 6) return " Windows Vista";
  if (record.major == 5 && record.minor == 2) return " Server 2003";
  if (record.major == 5 && record.minor == 1) return " XP";
  if (record.major == 5 && record.minor == 0) return " 2000";
  return " NT";
}

std::string platform_text(const Record& record) {
  switch (record.platform) {
    case Record::Platform::win32s: return " 32s";
    case Record::Platform::win9x:
      // Minor 0 gives 95 and 10 gives 98; whatever is left, such as 4.90, gives ME.
      if (record.major == 4 && record.minor < 10) return " 95";
      if (record.major == 4 && record.minor == 10) return " 98";
      return " ME";
    case Record::Platform::handheld: return " CE";
    case Record::Platform::nt: return nt_platform_text(record);
  }
  return {};
}

std::string workstation_edition(const Record& record) {
  if (record.major == 4) return " Workstation 4.0";
  if (has_suite(record, Record::kPersonalSuite)) return " Home Edition";
  return " Professional";
}

std::string server_edition(const Record& record) {
  if (record.major == 5 && record.minor == 2) {
    // The first match wins, so a record with both bits, 0x0082, is Datacenter.
    if (has_suite(record, Record::kDatacenterSuite)) return " Datacenter Edition";
    if (has_suite(record, Record::kEnterpriseSuite)) return " Enterprise Edition";
    // Equality, not a bit test: suite 0x0400 alone is Web, while 0x0410 goes on to Standard.
    if (record.suite == Record::kWebSuite) return " Web Edition";
    return " Standard Edition";
  }
  if (record.major == 5 && record.minor == 0) {
    if (has_suite(record, Record::kDatacenterSuite)) return " Datacenter Server";
    if (has_suite(record, Record::kEnterpriseSuite)) return " Advanced Server";
    return " Server";
  }
  if (has_suite(record, Record::kEnterpriseSuite)) return " Server 4.0, Enterprise Edition";
  return " Server 4.0";
}

std::string edition_text(const Record& record) {
  if (record.platform != Record::Platform::nt) return {};
  switch (record.product) {
    case Record::Product::workstation: return workstation_edition(record);
    case Record::Product::server: return server_edition(record);
    case Record::Product::domain_controller: return {};
  }
  return {};
}

std::string number_text(const Record& record) {
  // The longest text, two 10-digit numbers and a 5-digit build, takes 29 bytes with its
  // terminator.
  char text[48];
  // The mask drops the build's high half: 0x040A08AE prints as 2222. Widths are minimums, so minor
  // 1 prints as 01.
  std::snprintf(text, sizeof text, " %lu.%02lu.%04lu", static_cast<unsigned long>(record.major),
                static_cast<unsigned long>(record.minor),
                static_cast<unsigned long>(record.build & 0xFFFFu));
  return text;
}

}  // namespace

std::string windows_version_text(const Record& record) {
  std::string text = "Windows" + platform_text(record) + edition_text(record) + number_text(record);
  // An empty or all-space service pack finds nothing and adds no trailing space.
  const auto first = record.service_pack.find_first_not_of(' ');
  if (first != std::string::npos) text += " " + record.service_pack.substr(first);
  return text;
}

}  // namespace platform
