/*
 * Checks how file names are matched, resolved and searched for. Wildcard matching is tested on
 * plain strings; the other tests put entries in a temporary directory and look them up through its
 * handle. There file_exists tells whether a searched place has a matching file, find_file_to_open
 * picks the path to open, and resolve_file_name gives the spelling on disk. The default directory,
 * the search path and the name conversion come from options_, which starts afresh with the fixture
 * of each test.
 */
#include "platform/file_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/file.h"
#include "platform/name_resolution.h"
#include "platform/wildcard.h"
#include "support/directory_handle.h"
#include "support/test_support.h"

namespace platform {
namespace {

using testing_support::TempDir;
using testing_support::write_file;

// A question mark needs exactly one character, so "FIRMAS.D?T" does not match "FIRMAS.DT", while a
// star may stand for none, so "*" matches the empty name. The pattern must cover the whole name:
// "a*b*c" fails on "aXbYc!" because of the last character.
TEST(MatchesWildcard, StarAndQuestionMarkIgnoringCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"FIRMAS.DA?", "FIRMAS.DAT", true}, {"FIRMAS.D?T", "FIRMAS.DT", false},
      {"F*.DAT", "firmas.dat", true},     {"*", "", true},
      {"*.*", "a.b", true},               {"*S.D*", "FIRMAS.DAT", true},
      {"a*b*c", "aXbYbZc", true},         {"a*b*c", "aXbYc!", false},
      {"?IRMAS", "FIRMAS.DAT", false},    {"CONTROLE", "CONTROLE.OVL", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matches_wildcard(c.pattern, c.name), c.matches) << c.pattern << " ~ " << c.name;
  }
}

class FileSearchTest : public ::testing::Test {
 protected:
  void make_file(const std::string& name) { write_file(dir_.file(name), "x"); }
  void make_directory(const std::string& name) {
    std::filesystem::create_directories(dir_.path() / name);
  }

  TempDir dir_;
  const Directory here_ = testing_support::directory_handle(dir_.path());
  FileNameOptions options_;
};

TEST_F(FileSearchTest, NamesMatchWithoutRegardToCase) {
  make_file("FIRMAS.DAT");
  for (const char* name : {"FIRMAS.DAT", "firmas.dat", "Firmas.Dat", "FIRMAS.DA?", "f*.dat"}) {
    EXPECT_TRUE(file_exists(here_, name, options_)) << name;
  }
  // A wildcard gets no extension added, so "?IRMAS" misses "FIRMAS.DAT". A trailing slash asks for
  // a directory and finds no file.
  for (const char* name : {"FIRMAS.DBF", "?IRMAS", "", "FIRMAS.DAT/"}) {
    EXPECT_FALSE(file_exists(here_, name, options_)) << name;
  }
}

TEST_F(FileSearchTest, EverySpellingIsTheFirstMatchInByteOrder) {
  // The exact spelling gets no preference: every spelling reaches the entry
  // that sorts first, here "DATA.TXT" before "Data.txt" and "data.TXT".
  make_file("data.TXT");
  make_file("Data.txt");
  make_file("DATA.TXT");
  // "DATA.TXT" and "Data.txt" differ first in the second byte, where 'A' (0x41) sorts before 'a'
  // (0x61). The last name matches no entry exactly and still gets the same answer.
  for (const char* name : {"data.TXT", "Data.txt", "DATA.TXT", "data.txt"}) {
    EXPECT_EQ(resolve_file_name(here_, name), "DATA.TXT") << name;
  }
  // When the first is a directory, no spelling names a file.
  TempDir other;
  std::filesystem::create_directory(other.path() / "DATA.TXT");
  write_file(other.file("data.txt"), "x");
  const Directory there = testing_support::directory_handle(other.path());
  for (const char* name : {"data.txt", "DATA.TXT"}) {
    EXPECT_FALSE(test_file_name(there, name, options_)) << name;
    EXPECT_FALSE(open_file(there, name, Access::read_only, Share::shared).ok()) << name;
  }
}

TEST_F(FileSearchTest, DirectoriesOnTheWayMatchWithoutRegardToCase) {
  make_directory("Sub/Inner");
  make_file("Sub/Inner/FILE.TXT");
  EXPECT_EQ(resolve_file_name(here_, "sub/INNER/file.txt"), "Sub/Inner/FILE.TXT");
  EXPECT_EQ(resolve_file_name(here_, dir_.path().string() + "/SUB/inner/File.Txt"),
            dir_.path().string() + "/Sub/Inner/FILE.TXT");
  EXPECT_TRUE(file_exists(here_, "sub\\inner\\file.txt", options_));
  // Resolution corrects the parts it finds and keeps the rest as given: "sub" becomes "Sub", but
  // nothing after "missing" can be looked up.
  EXPECT_EQ(resolve_file_name(here_, "sub/missing/file.txt"), "Sub/missing/file.txt");
}

TEST_F(FileSearchTest, HiddenAndReadOnlyFilesCountDirectoriesDoNot) {
  make_file(".hidden");
  make_file("READONLY.DAT");
  ::chmod(dir_.file("READONLY.DAT").c_str(), 0444);
  make_directory("FIRMAS.DAT");
  EXPECT_TRUE(file_exists(here_, ".hidden", options_));
  EXPECT_TRUE(file_exists(here_, "readonly.dat", options_));
  EXPECT_FALSE(file_exists(here_, "FIRMAS.DAT", options_));
  // The only match so far is the directory "FIRMAS.DAT", which does not count.
  EXPECT_FALSE(file_exists(here_, "FIRMAS.*", options_));
  // With a wildcard the search goes on past directories.
  make_file("FIRMAS.IDX");
  EXPECT_TRUE(file_exists(here_, "FIRMAS.*", options_));
}

TEST_F(FileSearchTest, LooksInDefaultThenEachPathDirectoryInOrder) {
  make_directory("a");
  make_directory("b");
  make_directory("c");
  make_file("c/X.DAT");

  EXPECT_FALSE(file_exists(here_, "X.DAT", options_));
  // With nothing found and no default directory, the name comes back unchanged.
  EXPECT_EQ(find_file_to_open(here_, "X.DAT", options_), "X.DAT");

  options_.search_path = "a;c";
  EXPECT_TRUE(file_exists(here_, "X.DAT", options_));
  // Only the directory is put in front. The name keeps the spelling asked for, although the disk
  // has "X.DAT".
  EXPECT_EQ(find_file_to_open(here_, "x.dat", options_), "c/x.dat");

  make_file("a/X.DAT");
  // Both directories now hold the file, so the reversed list shows that its order decides.
  options_.search_path = "c;a";
  EXPECT_EQ(find_file_to_open(here_, "X.DAT", options_), "c/X.DAT");

  make_file("b/X.DAT");
  // The default directory comes before the whole search path, so "b" wins over "c" and "a".
  options_.default_directory = "b";
  EXPECT_EQ(find_file_to_open(here_, "X.DAT", options_), "b/X.DAT");

  // Not found anywhere: the name in the DEFAULT directory, whose open fails.
  EXPECT_EQ(find_file_to_open(here_, "Y.DAT", options_), "b/Y.DAT");
}

TEST_F(FileSearchTest, PathPiecesAreNotTrimmedAndAnEmptyOneIsTheCurrentDirectory) {
  make_directory("b");
  make_directory("c");
  make_file("X.DAT");
  make_file("c/Y.DAT");
  options_.default_directory = "b";
  // The leading space stays part of the piece, which therefore names a directory " c" that is not
  // there.
  options_.search_path = " c";
  EXPECT_FALSE(file_exists(here_, "Y.DAT", options_));
  // The file is in the current directory, but once a default directory is set that place is
  // searched only if the path names it.
  EXPECT_FALSE(file_exists(here_, "X.DAT", options_));
  // The trailing semicolon leaves an empty second piece, and that is what finds "X.DAT" below.
  options_.search_path = "c;";
  EXPECT_TRUE(file_exists(here_, "Y.DAT", options_));
  EXPECT_EQ(find_file_to_open(here_, "X.DAT", options_), "X.DAT");
}

TEST_F(FileSearchTest, ANameWithADirectoryPartIsTakenAsItStands) {
  make_directory("a");
  make_directory("c");
  make_file("c/X.DAT");
  options_.default_directory = "c";
  options_.search_path = "c";
  // "c/X.DAT" exists and both options name "c", yet neither is consulted for a name that brings
  // its own directory.
  EXPECT_FALSE(file_exists(here_, "a/X.DAT", options_));
  EXPECT_EQ(find_file_to_open(here_, "a/X.DAT", options_), "a/X.DAT");
  EXPECT_TRUE(file_exists(here_, "C/x.dat", options_));
}

TEST_F(FileSearchTest, ConversionAppliesBeforeTheSearch) {
  make_file("firmas.dat");
  options_.trim_file_name = true;
  options_.file_case = 1;
  // Trimming takes the space before the dot as well as the outer ones; otherwise the name would
  // not match "firmas.dat".
  EXPECT_TRUE(file_exists(here_, " FIRMAS .DAT ", options_));
}

}  // namespace
}  // namespace platform
