/*
 * Checks how file names are taken apart, put together and converted to the platform's form.
 * Splitting gives directory, base and extension, and merging is its inverse for ordinary names,
 * adding a separator or dot where one is lacking. Conversion applies the settings for separator,
 * trimming and letter case. The options carry these settings into each function, and expected
 * names are written with "/" and made native by a helper, so the tables hold on each platform.
 */
#include "platform/file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

FileNameOptions with_separator(char separator) {
  FileNameOptions options;
  options.dir_separator = separator;
  return options;
}

// The expected name with every "/" written as this platform's separator.
std::string native(std::string name) {
  for (char& c : name) {
    if (c == '/') c = kNativeSeparator;
  }
  return name;
}

// The directory runs through the last slash, backslash or colon and keeps it. The extension starts
// at the last dot after that, unless this dot is the first character of the name: ".profile" is
// all base, while "..x" splits into "." and ".x". A dot inside the directory, as in "dir.d/name",
// does not count.
TEST(SplitFileName, TakesDirectoryBaseAndExtension) {
  struct Case {
    std::string name, directory, base, extension;
  };
  const Case cases[] = {
      {"CONTROLE.OVL", "", "CONTROLE", ".OVL"},
      {".profile", "", ".profile", ""},
      {"home/.profile", "home/", ".profile", ""},
      {"C:\\DATA\\FIRMAS.DAT", "C:\\DATA\\", "FIRMAS", ".DAT"},
      {"C:FIRMAS.DAT", "C:", "FIRMAS", ".DAT"},
      {"/srv/data/firmas.dat", "/srv/data/", "firmas", ".dat"},
      {"data\\sub/x", "data\\sub/", "x", ""},
      {"archive.tar.gz", "", "archive.tar", ".gz"},
      {"dir.d/name", "dir.d/", "name", ""},
      {"name.", "", "name", "."},
      {"..x", "", ".", ".x"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    const FileNameParts parts = split_file_name(c.name);
    EXPECT_EQ(parts.directory, c.directory) << c.name;
    EXPECT_EQ(parts.base, c.base) << c.name;
    EXPECT_EQ(parts.extension, c.extension) << c.name;
  }
}

TEST(SplitFileName, HonoursTheDirSeparatorSetting) {
  const FileNameParts parts = split_file_name("a|b.txt", with_separator('|'));
  EXPECT_EQ(parts.directory, "a|");
  EXPECT_EQ(parts.base, "b");
  EXPECT_EQ(parts.extension, ".txt");
}

// A separator is added only between a directory that does not already end in one, or in a colon,
// and the base; an empty directory gets none. One at the start of the base is replaced, so "data"
// and "/x" do not end up with two.
TEST(MergeFileName, PutsInSeparatorAndDot) {
  struct Case {
    std::string directory, base, extension, merged;
  };
  const Case cases[] = {
      {"C:\\DATA", "FIRMAS", "DAT", "C:\\DATA" + native("/") + "FIRMAS.DAT"},
      {"C:\\DATA\\", "FIRMAS", ".DAT", "C:\\DATA\\FIRMAS.DAT"},
      {"data/", "x", ".mem", "data/x.mem"},
      {"C:", "X", ".DAT", "C:X.DAT"},
      {"", "CONTROLE", ".OVL", "CONTROLE.OVL"},
      {"data", "/x", "", native("data/x")},
      {"data", "\\x", "", native("data/x")},
      {"", "NAME", "", "NAME"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(merge_file_name(c.directory, c.base, c.extension), c.merged)
        << c.directory << " + " << c.base << " + " << c.extension;
  }
  EXPECT_EQ(merge_file_name("a|", "b", ".c", with_separator('|')), "a|b.c");
}

TEST(MergeFileName, CutsAt262Characters) {
  const std::string merged = merge_file_name(std::string(300, 'd'), "FIRMAS", ".DAT");
  EXPECT_EQ(merged, std::string(kMaxFileNameLength, 'd'));
  // 255 characters, one separator and the six of FIRMAS make exactly 262, so the whole extension
  // falls off.
  EXPECT_EQ(merge_file_name(std::string(255, 'd'), "FIRMAS", ".DAT"),
            std::string(255, 'd') + native("/FIRMAS"));
}

// Splitting keeps the separator and the dot with their parts, so merging has nothing to add.
TEST(MergeFileName, PutsBackWhatSplitTookApart) {
  for (const char* name : {"CONTROLE.OVL", "data/x.mem", ".profile", "dir.d/name"}) {
    EXPECT_EQ(merge_file_name(split_file_name(name)), name);
  }
}

TEST(ConvertFileName, AppliesTheSettings) {
  struct Case {
    std::string name;
    FileNameOptions options;
    std::string converted;
  };
  // Each options object changes one setting, so a case shows what that setting alone does. File
  // case 1 lowers the base and extension but not the directory; directory case 2 raises the
  // directory but not the file.
  FileNameOptions trim;
  trim.trim_file_name = true;
  FileNameOptions lower_files;
  lower_files.file_case = 1;
  FileNameOptions upper_directories;
  upper_directories.dir_case = 2;
  FileNameOptions pipe = with_separator('|');
  // Without trimming, blanks are kept; with it, they go from around the base and the extension
  // alike. Bytes above 0x7F pass through a case change untouched, so only the extension changes in
  // the name with \x80 and \xC7.
  const Case cases[] = {
      {"FIRMAS.DAT", {}, "FIRMAS.DAT"},
      {"  FIRMAS .DAT  ", {}, "  FIRMAS .DAT  "},
      {"data\\sub\\x.dat", {}, native("data/sub/x.dat")},
      {"  FIRMAS .DAT  ", trim, "FIRMAS.DAT"},
      {"Data/FIRMAS.DAT", lower_files, "Data/firmas.dat"},
      {"Data/\x80\xC7.DAT", lower_files, "Data/\x80\xC7.dat"},
      {"Data/firmas.dat", upper_directories, "DATA/firmas.dat"},
      {"a|b|c.txt", pipe, native("a/b/c.txt")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(convert_file_name(c.name, c.options), c.converted) << c.name;
  }
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// The name keeps its extension here, unlike in split_file_name. In words the directory loses its
// last separator, except for the root, which would otherwise be empty.
TEST(SplitPath, TheDirectoryKeepsItsLastSeparatorAndTheNameFollows) {
  struct Case {
    const char* path;
    const char* directory;
    const char* name;
    const char* in_words;
  };
  const Case cases[] = {
      {"CONTROLE.OVL", "", "CONTROLE.OVL", "the current directory"},
      {"site/a/FIRMAS.DAT", "site/a/", "FIRMAS.DAT", "the directory site/a"},
      {"/error.log", "/", "error.log", "the directory /"},
      {"site/", "site/", "", "the directory site"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const PathSplit split = split_path(c.path);
    EXPECT_EQ(split.directory, c.directory);
    EXPECT_EQ(split.name, c.name);
    EXPECT_EQ(directory_in_words(split.directory), c.in_words);
  }
}

}  // namespace
}  // namespace platform
