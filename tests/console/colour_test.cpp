/*
 * Runs colour texts, comma-separated colour tables and the colour-off switch through their
 * functions, where a colour byte holds the foreground in its low four bits and the background in
 * its high four.
 */
#include "console/colour.h"

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(Colour, ColourTexts) {
  struct Case {
    const char* text;
    std::uint8_t colour;
  };
  // GR+* gives 0x8E: GR is 6, the plus adds 8 to the foreground, and the star sets 0x80 even when
  // it follows the background, as in N/W*.
  const Case cases[] = {
      {"W/N", 0x07},  {"N/W", 0x70},   {"W+/R", 0x4F},  {"W+/B", 0x1F}, {"GR+*", 0x8E},
      {"GR+/B", 0x1E}, {"RG+/B", 0x1E}, {"BG/RB", 0x53}, {"w+/b", 0x1F}, {"R", 0x04},
      {"N/W*", 0xF0}, {" W / R ", 0x47}, {"15/4", 0x4F}, {"", 0x00},     {"xyz", 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(colour_from_text(c.text), c.colour);
  }
}

TEST(Colour, ColourTableFromTheSetting) {
  using Table = std::vector<std::uint8_t>;
  EXPECT_EQ(colour_table_from_text("W/N,N/W,N/N,N/N,N/W"), (Table{0x07, 0x70, 0x00, 0x00, 0x70}));
  EXPECT_EQ(colour_table_from_text("GR+/B"), (Table{0x1E, 0x70, 0x00, 0x00, 0x70}));
  // An empty position keeps its default, here 0x70.
  EXPECT_EQ(colour_table_from_text("W+/R,,B/W"), (Table{0x4F, 0x70, 0x71, 0x00, 0x70}));
  EXPECT_EQ(colour_table_from_text(""), default_colour_table());
  EXPECT_EQ(colour_table_from_text("N/W,N/W,N/W,N/W,N/W,W+/G").size(), 6u);
}

TEST(Colour, NoColorSwitchesColoursOffWhenSetAndNotEmpty) {
  EXPECT_FALSE(colours_switched_off(nullptr));
  EXPECT_FALSE(colours_switched_off(""));
  EXPECT_TRUE(colours_switched_off("1"));
  EXPECT_TRUE(colours_switched_off("0"));
}

}  // namespace
}  // namespace console
