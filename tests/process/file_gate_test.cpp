// Files are reached only through the platform layer: its File, its name
// resolution and its ReplacementFile keep the rules of the written files
// (no links followed, only regular files, the old file or the whole new
// one) and are what the failure sweep can fail. A call to the C library's
// or the system's own file functions anywhere else in src/ or tools/ would
// slip past both.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace process {
namespace {

namespace fs = std::filesystem;

// The C library's streams, the C library's own renames, the C++ file
// streams, and every function of std::filesystem that looks at the disk or
// changes it (its paths alone stay free to use). A namespace alias or a
// using of std::filesystem would let those calls through unqualified, so
// neither may stand outside the platform either.
const std::regex& library_file_call() {
  static const std::regex pattern(
      R"(\bfopen\s*\(|\bFILE\s*\*|\btmpfile\s*\(|)"
      R"(\bstd::(rename|tmpnam)\s*\(|)"
      R"(std::(o|i)?fstream\b|)"
      R"(\bstd::filesystem::(absolute|canonical|weakly_canonical|relative|proximate|copy|)"
      R"(copy_file|copy_symlink|create_directory|create_directories|create_hard_link|)"
      R"(create_symlink|create_directory_symlink|current_path|equivalent|exists|file_size|)"
      R"(hard_link_count|last_write_time|permissions|read_symlink|remove|remove_all|rename|)"
      R"(resize_file|space|status|symlink_status|temp_directory_path|is_block_file|)"
      R"(is_character_file|is_directory|is_empty|is_fifo|is_other|is_regular_file|is_socket|)"
      R"(is_symlink|status_known)\s*\(|)"
      R"(\b(recursive_)?directory_iterator\b|\bdirectory_entry\b|)"
      R"(\bnamespace\s+\w+\s*=\s*std::filesystem\b|\busing\s+(namespace\s+)?std::filesystem\b)");
  return pattern;
}

// The system's file functions by name, wherever the name stands.
const std::regex& system_file_function() {
  static const std::regex pattern(
      R"(\b(open|openat|access|creat|unlink|rename|stat|lstat|fstat|statvfs|getcwd|opendir|)"
      R"(mkstemp|remove|mkdir|rmdir|chmod|chdir|link|symlink|readlink|realpath|truncate)\s*\()");
  return pattern;
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether the name of a system file function, after `before`, is a call of
// the system's own: by its global name ("::open(") or unqualified
// ("open(", "= chdir("). Not a member ("file.open(", "p->open(",
// "Driver::open(", "os::unlink(") and not a declaration of a function of
// that name ("bool open(", "File& open(", "std::optional<File> open(").
bool calls_the_system(const std::string& before) {
  static const std::regex member(R"((\.|->|[\w>]\s*::)\s*$)");
  static const std::regex global(R"(::\s*$)");
  static const std::regex declared(R"((\b(\w+)|[\w>]\s*[&*]|[^-]>)\s*$)");
  static const std::regex statement(R"(\b(return|throw|co_return|else|do|case)\s*$)");
  if (std::regex_search(before, member)) return false;
  if (std::regex_search(before, global)) return true;
  if (ends_with(before, "&&") || std::regex_search(before, statement)) return true;
  return !std::regex_search(before, declared);
}

bool has_file_call(const std::string& code) {
  if (std::regex_search(code, library_file_call())) return true;
  for (auto m = std::sregex_iterator(code.begin(), code.end(), system_file_function());
       m != std::sregex_iterator(); ++m) {
    if (calls_the_system(code.substr(0, static_cast<std::size_t>(m->position())))) return true;
  }
  return false;
}

// The line without a comment that ends it.
std::string code_of(const std::string& line) {
  const auto comment = line.find("//");
  return comment == std::string::npos ? line : line.substr(0, comment);
}

std::vector<std::string> file_calls_in(const fs::path& file) {
  std::vector<std::string> found;
  std::ifstream in(file);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (has_file_call(code_of(line))) {
      found.push_back(file.string() + ":" + std::to_string(number) + ": " + line);
    }
  }
  return found;
}

TEST(FileGate, TheFilePatternCatchesEveryWayPastThePlatformAndNoMethodOfThatName) {
  for (const char* call : {"std::FILE* f = std::fopen(name, \"rb\");", "FILE *f;",
                           "int fd = ::open(path, O_RDONLY);", "if (::lstat(p, &s) == 0)",
                           "(void)::unlink(p);", "std::ofstream out(p);", "std::fstream f;",
                           "auto rows = std::tmpfile();", "x=::rename(a, b);",
                           "const auto status = std::filesystem::status(path, error);",
                           "if (std::filesystem::exists (p))", "std::filesystem::remove_all(d);",
                           "for (auto& e : std::filesystem::directory_iterator(d))",
                           "namespace fs = std::filesystem;", "using namespace std::filesystem;",
                           "using std::filesystem::is_directory;", "::mkdir(p, 0700);",
                           "std::rename(from, to)", "(void)::readlink(p, buffer, size);",
                           "int fd = open(path, O_RDONLY);", "chdir(directory);",
                           "if (chdir(d) != 0)", "return unlink(p) == 0;", "x=rename(a, b);",
                           "ok = ok && remove(p) == 0;", "f(stat (p, &s));", "  mkdir(p, 0700);"}) {
    EXPECT_TRUE(has_file_call(call)) << call;
  }
  for (const char* fine : {"bool DbfDriver::open(WorkArea& area)", "areas.open(table);",
                           "platform::open_file(path, access, share);", "os::unlink(p)",
                           "std::ostream& out", "std::filesystem::path(directory) / name",
                           "const std::filesystem::path& p", "std::filesystem::file_status s",
                           "std::remove(names.begin(), names.end(), x)", "table.remove(3)",
                           "file.open(name);", "driver->open(area);", "  bool open(Area& a);",
                           "File& open(const Name& n);", "std::optional<File> open(Name n);",
                           "reopen(file);", "open_table(t);", "void remove(std::size_t i) {"}) {
    EXPECT_FALSE(has_file_call(fine)) << fine;
  }
}

TEST(FileGate, NoFileCallOutsideThePlatformLayer) {
  const fs::path root(QM_SOURCE_DIR);
  std::size_t files = 0;
  std::vector<std::string> found;
  for (const fs::path& tree : {root / "src", root / "tools"}) {
    ASSERT_TRUE(fs::is_directory(tree)) << tree;
    for (const auto& entry : fs::recursive_directory_iterator(tree)) {
      const fs::path& path = entry.path();
      // Compared in the generic form, so that Windows separators match too.
      const std::string relative = path.lexically_relative(root).generic_string();
      if (!entry.is_regular_file() || relative.rfind("src/platform/", 0) == 0) continue;
      if (path.extension() != ".cpp" && path.extension() != ".h") continue;
      ++files;
      for (std::string& call : file_calls_in(path)) found.push_back(std::move(call));
    }
  }
  EXPECT_GT(files, 50u);
  for (const std::string& call : found) ADD_FAILURE() << call;
}

}  // namespace
}  // namespace process
