// The operating-system text of a Windows version record, e.g.
// "Windows XP Professional 5.01.2600 Service Pack 3". A pure function of
// the record, so it can be checked on any system.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The fields of the version record the text is made of, with the values
// the system gives them.
struct WindowsVersionRecord {
  enum class Platform { win32s = 0, win9x = 1, nt = 2, handheld = 3 };
  enum class Product { workstation = 1, domain_controller = 2, server = 3 };
  // Suite bits.
  static constexpr std::uint16_t kEnterpriseSuite = 0x0002;
  static constexpr std::uint16_t kWebSuite = 0x0400;
  static constexpr std::uint16_t kDatacenterSuite = 0x0080;
  static constexpr std::uint16_t kPersonalSuite = 0x0200;

  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t build = 0;
  Platform platform = Platform::nt;
  Product product = Product::workstation;
  std::uint16_t suite = 0;
  std::string service_pack;  // as the record holds it, leading spaces and all
};

// "Windows" + platform + edition + " " + major + "." + minor in two digits
// + "." + the build's low 16 bits in four digits, then " " + the service
// pack without its leading spaces when there is one.
std::string windows_version_text(const WindowsVersionRecord& record);

}  // namespace platform
