#include "console/driver_choice.h"

#include <gtest/gtest.h>

namespace console {
namespace {

// On Windows the console driver is win; only "std" names another.
TEST(DriverChoice, WinUnlessStdIsNamed) {
  EXPECT_EQ(choose_driver(std::nullopt, false), DriverKind::win);
  EXPECT_EQ(choose_driver(std::string("win"), false), DriverKind::win);
  EXPECT_EQ(choose_driver(std::string("term"), true), DriverKind::win);
  EXPECT_EQ(choose_driver(std::string("nonsense"), true), DriverKind::win);
  EXPECT_EQ(choose_driver(std::string("STD"), true), DriverKind::std_stream);
  EXPECT_EQ(make_driver(DriverKind::win)->description().rfind("win:", 0), 0u);
}

}  // namespace
}  // namespace console
