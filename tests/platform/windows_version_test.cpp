/*
 * Feeds windows_version_text one hand-built record per row and compares the whole returned string.
 * The platform picks the family of names, and for NT records the version, product and suite flag
 * then settle the name and edition. The version numbers follow the name, and the service pack text
 * comes last when there is any.
 */
#include "platform/windows_version.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using R = WindowsVersionRecord;

// The minor number is padded to two digits and the build to four: 5, 1, 2600 reads 5.01.2600 and
// build 950 reads 0950, while 19045 keeps all five digits. Of build 0x040A08AE only 0x08AE is
// shown, which is 2222.
TEST(WindowsVersionText, PlatformsAndEditions) {
  struct Case {
    R record;
    // Blanks count in the comparison. On NT the service pack is trimmed and set off by one space,
    // so a text of two blanks adds nothing; the 9x row keeps " A " as given, with its trailing
    // blank.
    const char* text;
  } cases[] = {
      {{5, 1, 2600, R::Platform::nt, R::Product::workstation, 0, "Service Pack 3"},
       "Windows XP Professional 5.01.2600 Service Pack 3"},
      {{5, 1, 2600, R::Platform::nt, R::Product::workstation, R::kPersonalSuite, "  "},
       "Windows XP Home Edition 5.01.2600"},
      {{4, 0, 1381, R::Platform::nt, R::Product::workstation, 0, " Service Pack 6"},
       "Windows NT Workstation 4.0 4.00.1381 Service Pack 6"},
      {{6, 1, 7601, R::Platform::nt, R::Product::workstation, 0, "Service Pack 1"},
       "Windows Windows Vista Professional 6.01.7601 Service Pack 1"},
      {{10, 0, 19045, R::Platform::nt, R::Product::workstation, 0, ""},
       "Windows NT Professional 10.00.19045"},
      {{5, 2, 3790, R::Platform::nt, R::Product::server, R::kDatacenterSuite, ""},
       "Windows Server 2003 Datacenter Edition 5.02.3790"},
      {{5, 2, 3790, R::Platform::nt, R::Product::server, R::kEnterpriseSuite, ""},
       "Windows Server 2003 Enterprise Edition 5.02.3790"},
      {{5, 2, 3790, R::Platform::nt, R::Product::server, R::kWebSuite, ""},
       "Windows Server 2003 Web Edition 5.02.3790"},
      {{5, 2, 3790, R::Platform::nt, R::Product::server, 0, ""},
       "Windows Server 2003 Standard Edition 5.02.3790"},
      {{5, 0, 2195, R::Platform::nt, R::Product::server, R::kDatacenterSuite, ""},
       "Windows 2000 Datacenter Server 5.00.2195"},
      {{5, 0, 2195, R::Platform::nt, R::Product::server, R::kEnterpriseSuite, ""},
       "Windows 2000 Advanced Server 5.00.2195"},
      {{5, 0, 2195, R::Platform::nt, R::Product::server, 0, ""}, "Windows 2000 Server 5.00.2195"},
      {{4, 0, 1381, R::Platform::nt, R::Product::server, R::kEnterpriseSuite, ""},
       "Windows NT Server 4.0, Enterprise Edition 4.00.1381"},
      {{5, 0, 2195, R::Platform::nt, R::Product::domain_controller, 0, ""},
       "Windows 2000 5.00.2195"},
      // 9x builds carry the version in their high 16 bits: only the low ones show.
      {{4, 10, 0x040A08AE, R::Platform::win9x, R::Product::workstation, 0, " A "},
       "Windows 98 4.10.2222 A "},
      {{4, 0, 950, R::Platform::win9x, R::Product::workstation, 0, ""}, "Windows 95 4.00.0950"},
      {{4, 90, 3000, R::Platform::win9x, R::Product::workstation, 0, ""}, "Windows ME 4.90.3000"},
      {{3, 10, 0, R::Platform::win32s, R::Product::workstation, 0, ""}, "Windows 32s 3.10.0000"},
      {{4, 20, 0, R::Platform::handheld, R::Product::workstation, 0, ""}, "Windows CE 4.20.0000"},
  };
  // A mismatch does not stop the loop, and its message prints the expected text, which identifies
  // the row.
  for (const Case& c : cases) EXPECT_EQ(windows_version_text(c.record), c.text);
}

}  // namespace
}  // namespace platform
