// The files the program itself writes or empties (error.log and trace.log),
// run as built in a temporary installation: which file they land in, and
// what they leave behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "e2e/installation.h"
#include "support/append_only.h"
#include "support/held_file.h"
#include "support/process_runner.h"
#include "support/small_file_system.h"
#include "support/test_support.h"

namespace e2e {
namespace {

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

const std::string kProgram = QM_BINARY_DIR "/quillmark";

testing_support::ProcessRun run_report(const TempDir& dir) {
  return testing_support::run_program(kProgram, {"//GT:std"}, dir.path().string());
}

// A control file whose first record has a type the reader does not know:
// the restore stops the process at once (unrecoverable error 9100).
void write_damaged_control(const TempDir& dir) {
  const std::string path = dir.file("CONTROLE.OVL");
  write_control(path, typical_control_values());
  std::string bytes = read_file(path);
  constexpr std::size_t kFirstTypeByte = 11;
  bytes[kFirstTypeByte] = static_cast<char>('X' | 0x80);
  write_file(path, bytes);
}

const std::string kOldLog = "an earlier entry\r\n";

TEST(WrittenFiles, TheProgramsOwnFilesAreFoundWhateverTheirCase) {
  // An unrecoverable error appends to the log that is there, in whatever
  // case its name is written, and start-up empties the trace file likewise.
  TempDir dir;
  write_damaged_control(dir);
  write_file(dir.file("ERROR.LOG"), kOldLog);
  write_file(dir.file("Trace.Log"), "old trace\r\n");
  testing_support::ProcessRun run = run_report(dir);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("Unrecoverable error 9100"), std::string::npos) << run.err;
  EXPECT_EQ(read_file(dir.file("ERROR.LOG")),
            kOldLog + "Restore failed, unsupported type: 88 for: 'NOMEMP1001'\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("error.log")));
  EXPECT_EQ(read_file(dir.file("Trace.Log")), "");
  EXPECT_FALSE(std::filesystem::exists(dir.file("trace.log")));
}

// A control file without the number of companies: the report stops with a
// run-time error, and the handler writes error.log.
void write_erring_installation(const TempDir& dir) {
  write_control(dir.file("CONTROLE.OVL"), without(typical_control_values(), "NUMEMP"));
  write_companies(dir.file("FIRMAS.DAT"), 3);
}

std::uint64_t free_bytes(const TempDir& dir) {
  struct statvfs info {};
  if (::statvfs(dir.path().c_str(), &info) != 0) return 0;
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_bsize;
}

TEST(WrittenFiles, ALogThatDoesNotFitLeavesTheOldOneWhole) {
  // One block is left free: less than an entry needs.
  TempDir dir;
  testing_support::SmallFileSystem disk(dir.path().string(), "64k");
  if (!disk.mounted()) GTEST_SKIP() << "no right to mount a file system here";
  write_erring_installation(dir);
  write_file(dir.file("error.log"), kOldLog);
  constexpr std::uint64_t kLeftFree = 4096;
  write_file(dir.file("FILLER"), std::string(free_bytes(dir) - kLeftFree, 'x'));
  ASSERT_EQ(free_bytes(dir), kLeftFree);
  const auto before = directory_state(dir.path().string());
  testing_support::ProcessRun run = run_report(dir);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.out.find("Variable does not exist: NUMEMP"), std::string::npos) << run.out;
  EXPECT_TRUE(directory_state(dir.path().string()) == before) << "a file changed or was left";
}

bool is_link(const std::string& path) { return std::filesystem::is_symlink(path); }

TEST(WrittenFiles, LinksInPlaceOfTheProgramsFilesAreNeverFollowed) {
  // The directory may be writable by others: links named like the files the
  // program writes or empties point at files elsewhere, which must not
  // change. The side name of the log is taken by a link too.
  struct Case {
    const char* what;
    void (*make)(const TempDir&);
    bool log_replaced;  // error.log is then a file of its own with the entry
  };
  const Case cases[] = {
      {"a run-time error", write_erring_installation, true},
      // The old log cannot be read through the link: the text is not logged.
      {"an unrecoverable error", write_damaged_control, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir outside;
    for (const char* name : {"trace", "log", "side"}) {
      write_file(outside.file(name), std::string(name) + " elsewhere\r\n");
    }
    TempDir dir;
    c.make(dir);
    std::filesystem::create_symlink(outside.file("trace"), dir.file("trace.log"));
    std::filesystem::create_symlink(outside.file("log"), dir.file("error.log"));
    std::filesystem::create_symlink(outside.file("side"), dir.file("_error.log"));
    const auto elsewhere = directory_state(outside.path().string());
    testing_support::ProcessRun run = run_report(dir);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(directory_state(outside.path().string()) == elsewhere) << "a file elsewhere changed";
    EXPECT_TRUE(is_link(dir.file("trace.log")));
    EXPECT_TRUE(is_link(dir.file("_error.log")));
    EXPECT_EQ(is_link(dir.file("error.log")), !c.log_replaced);
    if (c.log_replaced) {
      EXPECT_NE(read_file(dir.file("error.log")).find("Variable does not exist"), std::string::npos);
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      EXPECT_EQ(entry.path().filename().string().rfind("_error.log.", 0), std::string::npos)
          << "left behind: " << entry.path();
    }
  }
}

// A run that does not end within this many seconds counts as a hang.
const std::string kRunLimitSeconds = "20";
constexpr int kTimedOut = 124;

testing_support::ProcessRun run_within_limit(const std::string& program,
                                             const std::vector<std::string>& arguments,
                                             const TempDir& dir,
                                             const std::vector<std::string>& environment = {}) {
  std::vector<std::string> words{kRunLimitSeconds, program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return testing_support::run_program("/usr/bin/timeout", words, dir.path().string(), environment);
}

void typical_installation(const TempDir& dir) {
  write_control(dir.file("CONTROLE.OVL"), typical_control_values());
  write_companies(dir.file("FIRMAS.DAT"), 3);
}

// Makes a FIFO in place of the file, or beside the installation.
void fifo(const TempDir& dir, const std::string& name) {
  std::filesystem::remove(dir.file(name));
  ASSERT_EQ(::mkfifo(dir.file(name).c_str(), 0644), 0);
}

bool is_fifo(const std::string& path) { return std::filesystem::is_fifo(path); }

TEST(WrittenFiles, SpecialFilesUnderExpectedNamesNeverBlock) {
  // A FIFO or a device under the name of a file the program reads, writes
  // or empties is a file that cannot be opened: nobody writes into the
  // FIFO, nobody reads from it, and the run ends as it would without it.
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> make;
    const char* special;  // the name that must still be the special entry
    int exit_code;
    const char* shown;    // on standard output, or standard error for a stop
  };
  const Case cases[] = {
      {"a FIFO named trace.log",
       [](const TempDir& d) { typical_installation(d); fifo(d, "trace.log"); }, "trace.log", 0,
       "Numero de Empresas cadastradas:    3"},
      {"a FIFO named CONTROLE.OVL",
       [](const TempDir& d) { typical_installation(d); fifo(d, "CONTROLE.OVL"); },
       "CONTROLE.OVL", 1, "Variable does not exist: NUMEMP"},
      {"a link to a terminal device named CONTROLE.OVL",
       [](const TempDir& d) {
         typical_installation(d);
         std::filesystem::remove(d.file("CONTROLE.OVL"));
         std::filesystem::create_symlink("/dev/ptmx", d.file("CONTROLE.OVL"));
       },
       nullptr, 1, "Variable does not exist: NUMEMP"},
      {"a FIFO named FIRMAS.DAT",
       [](const TempDir& d) { typical_installation(d); fifo(d, "FIRMAS.DAT"); }, "FIRMAS.DAT", 1,
       "Error "},
      {"a FIFO in place of the memo file",
       [](const TempDir& d) {
         typical_installation(d);
         std::string table = read_file(d.file("FIRMAS.DAT"));
         table[0] = '\x83';  // a table with a DBT memo file
         write_file(d.file("FIRMAS.DAT"), table);
         fifo(d, "FIRMAS.DBT");
       },
       "FIRMAS.DBT", 1, "Error "},
      // The new log takes the FIFO's name; the FIFO is never opened.
      {"a FIFO named error.log at a run-time error",
       [](const TempDir& d) { write_erring_installation(d); fifo(d, "error.log"); }, nullptr, 1,
       "Variable does not exist: NUMEMP"},
      {"a FIFO named error.log at an unrecoverable error",
       [](const TempDir& d) { write_damaged_control(d); fifo(d, "error.log"); }, "error.log", 1,
       "Unrecoverable error 9100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    c.make(dir);
    testing_support::ProcessRun run = run_within_limit(kProgram, {"//GT:std"}, dir);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.out << run.err;
    EXPECT_NE((run.out + run.err).find(c.shown), std::string::npos) << run.out << run.err;
    if (c.special != nullptr) {
      EXPECT_TRUE(is_fifo(dir.file(c.special)));
    }
  }
}

TEST(WrittenFiles, TheInventoryPassesOverSpecialFiles) {
  for (const char* name : {"CONTROLE.OVL", "FIRMAS.DAT"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    typical_installation(dir);
    fifo(dir, name);
    testing_support::ProcessRun run =
        run_within_limit(QM_BINARY_DIR "/quillmark-control", {"inventory", "."}, dir);
    EXPECT_NE(run.exit_code, kTimedOut) << "the inventory hangs";
    EXPECT_TRUE(is_fifo(dir.file(name)));
  }
}

TEST(WrittenFiles, TraceLogIsEmptiedOnlyWhenItIsAFileOfItsOwn) {
  // A name that is not the trace file's only name, or no file at all, is
  // left as it is, and so is everything it leads to.
  struct Case {
    const char* what;
    bool (*make)(const TempDir& dir, const TempDir& outside);  // false: cannot be made here
    bool emptied;
  };
  const Case cases[] = {
      {"a file of its own",
       [](const TempDir& d, const TempDir&) {
         write_file(d.file("trace.log"), "old trace\r\n");
         return true;
       },
       true},
      {"a hard link to a file elsewhere",
       [](const TempDir& d, const TempDir& outside) {
         write_file(outside.file("other"), "old trace\r\n");
         return ::link(outside.file("other").c_str(), d.file("trace.log").c_str()) == 0;
       },
       false},
      {"a second name in the same directory",
       [](const TempDir& d, const TempDir&) {
         write_file(d.file("notes.txt"), "old trace\r\n");
         return ::link(d.file("notes.txt").c_str(), d.file("trace.log").c_str()) == 0;
       },
       false},
      {"a character device",
       [](const TempDir& d, const TempDir&) {
         return ::mknod(d.file("trace.log").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir outside, dir;
    typical_installation(dir);
    if (!c.make(dir, outside)) {
      std::cout << "[ skipped  ] " << c.what << ": cannot be made here\n";
      continue;
    }
    const auto in_dir = directory_state(dir.path().string());
    const auto elsewhere = directory_state(outside.path().string());
    testing_support::ProcessRun run = run_within_limit(kProgram, {"//GT:std"}, dir);
    EXPECT_EQ(run.exit_code, 0) << run.out;
    EXPECT_TRUE(directory_state(outside.path().string()) == elsewhere) << "a file elsewhere changed";
    auto after = directory_state(dir.path().string());
    if (c.emptied) {
      EXPECT_EQ(after["trace.log"].bytes, "");
    } else {
      EXPECT_TRUE(after == in_dir) << "a file in the directory changed";
    }
  }
}

// The side files of the log left in the directory.
std::vector<std::string> side_files(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("_error.log", 0) == 0) names.push_back(name);
  }
  return names;
}

bool has_new_entry(const TempDir& dir) {
  return read_file(dir.file("error.log")).find("Variable does not exist") != std::string::npos;
}

TEST(WrittenFiles, SideFilesThatNoRunHoldsAreClearedByTheNextRun) {
  // A hundred side files of runs that were killed while they wrote the log;
  // one of them belongs to a run that is still writing.
  TempDir dir;
  write_erring_installation(dir);
  write_file(dir.file("error.log"), kOldLog);
  write_file(dir.file("_error.log"), "cut short");
  for (int n = 1; n < 100; ++n) write_file(dir.file("_error.log." + std::to_string(n)), "cut");
  testing_support::HeldElsewhere running(dir.file("_error.log.50"));
  ASSERT_TRUE(running.held());
  testing_support::ProcessRun run = run_within_limit(kProgram, {"//GT:std"}, dir);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(has_new_entry(dir));
  EXPECT_EQ(side_files(dir), std::vector<std::string>{"_error.log.50"});
}

TEST(WrittenFiles, ALogThatCannotBeWrittenIsToldOnStandardError) {
  // The file size limit is an error of the write, not the end of the
  // process; the old log stays, and no side file is left. The line names
  // the program, the file, the system's words and the code.
  struct Case {
    const char* what;
    std::string program;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    const char* told;
  };
  const std::string limited = "ulimit -f 2 && exec " + kProgram + " //GT:std";
  const Case cases[] = {
      {"a file size limit", "/bin/sh", {"-c", limited}, {},
       "quillmark: error.log could not be written: file too large (DOS Error 27)\n"},
#ifdef QM_FAULTS
      {"a full disk", kProgram, {"//GT:std"}, {"QM_FAULT=write:3:ENOSPC"},
       "quillmark: error.log could not be written: disk full (DOS Error 112)\n"},
      {"a refused side file", kProgram, {"//GT:std"}, {"QM_FAULT=open:3:EACCES"},
       "quillmark: error.log could not be written: permission denied (DOS Error 5)\n"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_erring_installation(dir);
    write_file(dir.file("error.log"), kOldLog);
    testing_support::ProcessRun run = run_within_limit(c.program, c.arguments, dir, c.environment);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.out.find("Variable does not exist: NUMEMP"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, c.told);
    EXPECT_EQ(read_file(dir.file("error.log")), kOldLog);
    EXPECT_TRUE(side_files(dir).empty());
  }
}

TEST(WrittenFiles, ALogThatCannotTakeItsNameIsToldInTheSystemsWords) {
  // A directory holds the log's name: the new log cannot replace it. The
  // line comes after the report's own lines, on a line of its own.
  TempDir dir;
  write_erring_installation(dir);
  std::filesystem::create_directory(dir.file("error.log"));
  testing_support::ProcessRun run =
      run_within_limit("/bin/sh", {"-c", "exec " + kProgram + " //GT:std 2>&1"}, dir);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(run.out.ends_with(
      "\nError at ...: MAIN(16) in Module: quillmark\n"
      "quillmark: error.log could not be written: permission denied (DOS Error 5)\n"))
      << run.out;
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("error.log")));
}

// The two ways an error ends the report, each of which writes error.log.
struct EndingError {
  const char* what;
  void (*make)(const TempDir&);
  const char* refused;  // what standard error says when the log is not written
};

const EndingError kEndingErrors[] = {
    {"a run-time error", write_erring_installation,
     "quillmark: error.log could not be written: access denied or the file is in use "
     "(DOS Error 32)\n"},
    {"an unrecoverable error", write_damaged_control, "error.log could not be written\r\n"},
};

TEST(WrittenFiles, ALogThatAnotherProcessHoldsIsLeftAsItIs) {
  for (const EndingError& e : kEndingErrors) {
    SCOPED_TRACE(e.what);
    TempDir dir;
    e.make(dir);
    write_file(dir.file("error.log"), kOldLog);
    testing_support::HeldElsewhere held(dir.file("error.log"));
    ASSERT_TRUE(held.held());
    testing_support::ProcessRun run = run_report(dir);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(run.err.ends_with(e.refused)) << run.err;
    EXPECT_EQ(read_file(dir.file("error.log")), kOldLog);
    EXPECT_TRUE(side_files(dir).empty());
  }
}

TEST(WrittenFiles, AReaderOfTheDirectoryStopsNoLog) {
  // User nobody may only read the directory, and holds every lock it can
  // take on it.
  if (::geteuid() != 0) GTEST_SKIP() << "a process of another user needs root";
  for (const EndingError& e : kEndingErrors) {
    SCOPED_TRACE(e.what);
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    e.make(dir);
    write_file(dir.file("error.log"), kOldLog);
    testing_support::HeldElsewhere reader(dir.path().string(),
                                          testing_support::Hold::directory_as_reader);
    ASSERT_TRUE(reader.held());
    testing_support::ProcessRun run = run_report(dir);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err.find("could not be written"), std::string::npos) << run.err;
    EXPECT_NE(read_file(dir.file("error.log")), kOldLog);
    EXPECT_TRUE(side_files(dir).empty());
  }
}

TEST(WrittenFiles, ALogIsNotBegunInAnAppendOnlyDirectory) {
  // The directory takes new files but no renames: a side file made there
  // would stay for good.
  TempDir dir;
  write_erring_installation(dir);
  write_file(dir.file("error.log"), kOldLog);
  testing_support::AppendOnly attribute(dir.path().string());
  if (!attribute.set()) GTEST_SKIP() << "the append-only attribute cannot be set here";
  testing_support::ProcessRun run = run_report(dir);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err,
            "quillmark: error.log could not be written: the current directory is append-only: "
            "it takes no renames (DOS Error 5)\n");
  EXPECT_EQ(read_file(dir.file("error.log")), kOldLog);
  EXPECT_TRUE(side_files(dir).empty());
}

TEST(WrittenFiles, ANewLogKeepsTheOldOnesAccessControlListAndUserAttributes) {
  // Under the list the mode's group bits are its mask: without the list
  // the owning group would gain write access, and nobody lose it.
  TempDir dir;
  write_erring_installation(dir);
  write_file(dir.file("error.log"), kOldLog);
  const auto access_list = [&] {
    return testing_support::run_program("/usr/bin/getfacl", {"--omit-header", "error.log"},
                                        dir.path().string())
        .out;
  };
  const bool given = testing_support::run_program("/usr/bin/setfacl",
                                                  {"-m", "u:nobody:rw-,g::r--,m::rw-,o::---",
                                                   "error.log"},
                                                  dir.path().string())
                             .exit_code == 0 &&
                     ::setxattr(dir.file("error.log").c_str(), "user.origin", "branch", 6, 0) == 0;
  if (!given) GTEST_SKIP() << "the file system here keeps no access control lists or user attributes";
  const std::string before = access_list();
  testing_support::ProcessRun run = run_report(dir);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(has_new_entry(dir));
  EXPECT_EQ(access_list(), before);
  char value[16] = {};
  EXPECT_EQ(::getxattr(dir.file("error.log").c_str(), "user.origin", value, sizeof value), 6);
  EXPECT_STREQ(value, "branch");
}

TEST(WrittenFiles, APrivateLogStaysPrivateAndKeepsItsOwner) {
  // The log holds the machine's name, the company's data and a copy of the
  // screen: the new one is no more open than the old, and (as root) stays
  // with the old one's owner and group.
  const bool root = ::geteuid() == 0;
  constexpr uid_t kOwner = 1234;
  constexpr gid_t kGroup = 5678;
  for (const EndingError& e : kEndingErrors) {
    SCOPED_TRACE(e.what);
    TempDir dir;
    e.make(dir);
    write_file(dir.file("error.log"), kOldLog);
    ASSERT_EQ(::chmod(dir.file("error.log").c_str(), 0600), 0);
    if (root) {
      ASSERT_EQ(::chown(dir.file("error.log").c_str(), kOwner, kGroup), 0);
    }
    testing_support::ProcessRun run = run_report(dir);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(read_file(dir.file("error.log")), kOldLog);
    struct stat info {};
    ASSERT_EQ(::stat(dir.file("error.log").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u) << std::oct << (info.st_mode & 07777);
    if (root) {
      EXPECT_EQ(info.st_uid, kOwner);
      EXPECT_EQ(info.st_gid, kGroup);
    }
  }
  if (!root) std::cout << "[ skipped  ] the owners: giving files to other owners needs root\n";
}

#ifdef QM_FAULTS
TEST(WrittenFiles, ASignalWhileTheLogIsWrittenTakesItsSideFileAlong) {
  // The signal comes as the log's fifth line is written.
  for (const char* signal : {"SIGTERM", "SIGINT", "SIGHUP", "SIGQUIT"}) {
    SCOPED_TRACE(signal);
    TempDir dir;
    write_erring_installation(dir);
    write_file(dir.file("error.log"), kOldLog);
    testing_support::ProcessRun run = run_within_limit(
        kProgram, {"//GT:std"}, dir, {"QM_FAULT=write:5:" + std::string(signal)});
    EXPECT_NE(run.exit_code, 0);
    EXPECT_NE(run.exit_code, 1);
    EXPECT_NE(run.exit_code, kTimedOut);
    EXPECT_EQ(read_file(dir.file("error.log")), kOldLog);
    EXPECT_TRUE(side_files(dir).empty());
  }
}
#endif

}  // namespace
}  // namespace e2e
