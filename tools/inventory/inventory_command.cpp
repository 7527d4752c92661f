#include "tools/inventory/inventory_command.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <variant>

#include "platform/directory.h"
#include "platform/erased_on_signal.h"
#include "platform/standard_streams.h"
#include "platform/terminal_charset.h"
#include "steps/control_steps.h"
#include "tools/inventory/aligned_table.h"
#include "tools/inventory/installation.h"
#include "tools/inventory/installation_search.h"
#include "tools/inventory/inventory_output.h"
#include "tools/inventory/progress_line.h"
#include "tools/inventory/reading_pool.h"
#include "tools/shared/command_line.h"
#include "tools/shared/exit_codes.h"
#include "tools/shared/shown_text.h"
#include "tools/shared/tool_failure.h"

namespace tools {

const char kInventoryHelp[] = R"(usage: quillmark-control inventory [-f FORM] [--json] [-r [-x] [--exclude GLOB]
                                    [--max-depth N]] [--bytes] [-j N]
                                    [--lock-wait SECONDS] [--not-found-fails]
                                    [DIR ...]

Reads each installation DIR (the working directory when none is given) as
the report does and shows, one line each: the directory, the control file,
NUMEMP, the companies in FIRMAS.DAT (deleted ones counted), the company
name, the copy identifier, the disk number and the users, as far as the
report shows them; then what the report would do there, run by the same
user without a terminal: its outcome (ok, not found, fails; unknown when
the directory cannot be read or a file of it stays locked), its exit
status, its own line (its error line, else its "not found" line) and the
cause in plain words. Nothing is written into an installation, and the
report is not run.

-f, --format FORM
               table  an aligned table for people (the default); on a
                      terminal it fits the width: texts are cut, then the
                      directory keeps its last components, then whole
                      columns are left out; identifiers and numbers are
                      never cut
               tsv    tab-separated values, one line of field names first;
                      a tab, line feed, carriage return and backslash in a
                      field are written \t, \n, \r and \\
               csv    comma-separated values, one line of field names first,
                      quoted as RFC 4180 says, every byte as it is; a text
                      that begins with = + - @ gets a ' before it
               json   one JSON object per line, texts in UTF-8
               The fields: directory, directory_bytes, control_file,
               numemp, companies, company_name, copy_id, disk_number, users,
               outcome, report_exit, report_says, cause. In JSON, numemp
               and users are numbers when they are digits, and
               directory_bytes is the directory's name in base64 when it
               is not UTF-8.
--json         the same as --format json
-r, --recursive
               every directory under DIR that holds a control file or
               FIRMAS.DAT; links are not followed, and a directory the
               walk is already inside is passed over with a line on the
               error stream; one it cannot open or list is no
               installation: a line on the error stream says why, and the
               exit status is 1
-x, --one-file-system
               with -r, does not go into directories on other file systems
               than DIR's
--exclude GLOB with -r, does not go into directories whose name GLOB
               matches ("*", "?", "[a-z]"; letter case counts); may be
               given more than once
--max-depth N  with -r, goes at most N levels below DIR (0: DIR alone)
--bytes        shows texts as their bytes (code page 850), whatever the
               locale; not with JSON
-j, --jobs N   read up to N installations at once (1 to 64, default 8): the
               output is the same, in the same order; on a file server the
               waits of several reads overlap, on a local disk they cost
               next to nothing; when the process runs short of open files
               or memory, fewer are read at once, and a reading that met
               the shortage is read again alone
--lock-wait SECONDS
               how long a lock that another program holds on a file of an
               installation is waited for (0 to 3600, default 5); then that
               installation's outcome is unknown, its cause names the
               locked file, and the others are read
--not-found-fails
               counts a report that says a file is not found (and exits
               with 0) as failing too, for the exit status

Exit status: 0 when the report would exit with 0 in every installation, 1
when it would fail in one (or say "not found", with --not-found-fails), one
could not be read or a directory could not be searched, 2 bad arguments.
)";

namespace {

// Installations read at once when --jobs does not say. On a file server
// most of the time of a read is spent waiting for answers, and eight at
// once take the most of that waiting away; on a local disk a read waits
// for nothing, and the readers cost a few per cent more work in all.
constexpr std::size_t kDefaultJobs = 8;
constexpr std::size_t kMostJobs = 64;
// Installations handed to the readers ahead of the one shown next, per
// reader: enough to keep every reader busy while one installation is slow,
// few enough that what waits stays small whatever the number read.
constexpr std::size_t kAheadPerJob = 4;
// The deepest --max-depth: deeper than any tree the walk will meet.
constexpr std::size_t kDeepestWalk = 1000000;
// What is read when no directory is given.
constexpr const char* kWorkingDirectory = ".";
// A lock held on a file of an installation (a program writing its memos)
// is waited for this long when --lock-wait does not say; at most an hour.
constexpr std::size_t kDefaultLockWait = 5;
constexpr std::size_t kMostLockWait = 3600;
// How often the progress line is looked at while a read is waited for.
constexpr std::chrono::milliseconds kProgressTick{100};

// The value of a numeric option: a whole number from `least` to `most`.
std::size_t whole_number(const std::string& option, const std::string& text, std::size_t least,
                         std::size_t most) {
  char* end = nullptr;
  const unsigned long long number = std::strtoull(text.c_str(), &end, 10);
  if (text.empty() || text.front() < '0' || text.front() > '9' || *end != '\0' ||
      number < least || number > most) {
    throw UsageError("inventory: " + option + ": a whole number from " + std::to_string(least) +
                     " to " + std::to_string(most) + " is needed, not \"" + shown_given(text) + "\"");
  }
  return static_cast<std::size_t>(number);
}

// How the installations are shown: the output format, how texts are
// encoded, and the width of the terminal the output goes to, if it does.
struct Showing {
  OutputFormat form = OutputFormat::table;
  TextEncoding text = TextEncoding::bytes;
  std::optional<std::size_t> terminal_width;
};

// The format asked for: --format, or --json for short; the table when
// neither. --bytes keeps the texts' bytes, which JSON cannot hold.
Showing showing_asked(const CommandLine& line, const CommandContext& context) {
  Showing showing{OutputFormat::table, line.has("--bytes") ? TextEncoding::bytes : context.locale,
                  context.terminal_width};
  if (auto format = line.values.find("--format"); format != line.values.end()) {
    std::optional<OutputFormat> named = output_format_named(format->second);
    if (!named) {
      throw UsageError("inventory: --format: no form \"" + shown_given(format->second) +
                       "\" (table, tsv, csv or json)");
    }
    showing.form = *named;
  }
  if (line.has("--json")) {
    if (line.values.count("--format") != 0 && showing.form != OutputFormat::json) {
      throw UsageError("inventory: --json is --format json; it cannot go with another form");
    }
    showing.form = OutputFormat::json;
  }
  if (showing.form == OutputFormat::json && line.has("--bytes")) {
    throw UsageError("inventory: --bytes cannot go with JSON, which is always UTF-8");
  }
  return showing;
}

// The options of the walk, which only --recursive takes.
WalkOptions walk_asked(const CommandLine& line) {
  WalkOptions options;
  options.one_file_system = line.has("--one-file-system");
  options.excluded = line.all("--exclude");
  if (auto depth = line.values.find("--max-depth"); depth != line.values.end()) {
    options.max_depth = whole_number("--max-depth", depth->second, 0, kDeepestWalk);
  }
  const bool walk_option_given = options.one_file_system || !options.excluded.empty() ||
                                 options.max_depth.has_value();
  if (walk_option_given && !line.has("--recursive")) {
    throw UsageError("inventory: --one-file-system, --exclude and --max-depth go with --recursive");
  }
  return options;
}

std::size_t jobs_asked(const CommandLine& line) {
  const auto given = line.values.find("--jobs");
  if (given == line.values.end()) return kDefaultJobs;
  return whole_number("--jobs", given->second, 1, kMostJobs);
}

std::chrono::milliseconds lock_wait_asked(const CommandLine& line) {
  const auto given = line.values.find("--lock-wait");
  if (given == line.values.end()) return std::chrono::seconds(kDefaultLockWait);
  return std::chrono::seconds(whole_number("--lock-wait", given->second, 0, kMostLockWait));
}

// On a terminal the table fits its width; into a pipe or a file nothing
// is cut.
std::optional<AlignedTable::Fit> table_fit(const std::optional<std::size_t>& terminal_width) {
  if (!terminal_width) return std::nullopt;
  // The ellipsis where the locale can show it.
  return AlignedTable::Fit{*terminal_width, platform::locale_is_utf8() ? "\u2026" : "~"};
}

using Pool = ReadingPool<InstallationReader, InstallationInfo>;

// Whatever goes wrong with one installation is that installation's
// failure; the readers go on with the next.
InstallationInfo read_or_fail(const std::string& path,
                              const std::function<InstallationInfo()>& read) {
  try {
    return read();
  } catch (const std::bad_alloc&) {
    InstallationInfo info;
    info.directory = path;
    info.cause = "out of memory";
    info.shortage = true;
    return info;
  } catch (const std::exception& e) {
    InstallationInfo info;
    info.directory = path;
    info.cause = e.what();
    return info;
  }
}

// A directory given as an installation. One that has no control file but
// holds installations below it was likely meant with --recursive; when the
// process ran short while that was looked for, the reading met a shortage.
InstallationInfo read_given(InstallationReader& reader, const std::string& path) {
  return read_or_fail(path, [&] {
    InstallationInfo info = reader.read(path);
    if (!info.no_control_file) return info;
    switch (installations_below(path)) {
      case InstallationsBelow::some: *info.cause += "; did you mean --recursive?"; break;
      case InstallationsBelow::unknown: info.shortage = true; break;
      case InstallationsBelow::none: break;
    }
    return info;
  });
}

// A directory the walk found, opened again by its path, as long as it is
// still the directory that was found.
InstallationInfo read_found_again(InstallationReader& reader, const std::string& path,
                                  const platform::DirectoryIdentity& identity) {
  return read_or_fail(path, [&] {
    platform::OpenedDirectory opened = platform::open_directory(path);
    if (opened.ok()) {
      const platform::IdentityResult now = platform::identity_of(opened.directory);
      if (now.error == 0 && !(now.identity == identity)) {
        InstallationInfo info;
        info.directory = path;
        info.cause = "the directory was moved while it was searched";
        return info;
      }
    }
    return reader.read(path);
  });
}

// One run over the installations. Each is read by the pool and shown when
// it and every one before it are read, so the lines come in the order the
// installations were given or found, however many are read at once; what
// is said on the error stream takes its place in that order too. The
// table's rows wait in memory.
//
// When the process runs short of open files or memory, the reading that
// met the shortage is not the installation's fault: once every reading
// begun is done, it is read again alone, and from then on fewer are read
// at once. So the rows are the ones a single reader gives.
class Inventory {
 public:
  Inventory(const CommandContext& context, Showing showing, std::size_t jobs,
            std::chrono::milliseconds lock_wait, bool not_found_fails)
      : out_(context.out), err_(context.err), showing_(showing),
        not_found_fails_(not_found_fails), progress_(context.progress_fd, showing.text),
        pool_(jobs, [lock_wait] { return std::make_unique<InstallationReader>(lock_wait); }),
        most_ahead_(jobs * kAheadPerJob) {
    if (showing.form == OutputFormat::table) {
      table_.emplace(inventory_columns(), showing.text);
    } else if (showing.form != OutputFormat::json) {
      write_line(inventory_headings(showing.form));
    }
  }

  // A directory given as an installation. The names in it are looked up in
  // one listing of it, taken while it is read.
  void read_given(const std::string& directory) {
    Reading reading{directory, std::nullopt, {}};
    reading.ticket = pool_.submit(
        [directory](InstallationReader& reader) { return tools::read_given(reader, directory); });
    ahead_.emplace_back(std::move(reading));
    show_what_is_read();
  }

  // An installation the search found, with the handle and the listing it
  // took.
  void read(FoundInstallation found) {
    Reading reading{found.path, found.identity, {}};
    auto taken = std::make_shared<FoundInstallation>(std::move(found));
    reading.ticket = pool_.submit([taken](InstallationReader& reader) {
      return read_or_fail(taken->path, [&] {
        return reader.read(taken->path, std::move(taken->directory), std::move(taken->listing));
      });
    });
    ahead_.emplace_back(std::move(reading));
    show_what_is_read();
  }

  // A directory the walk could not open or list is no installation: said
  // on the error stream, as find does, and the run fails for it.
  void unreadable(const std::string& directory, const std::string& reason) {
    ahead_.emplace_back(Message{shown_given(directory) + ": cannot search the directory: " + reason, true});
    show_what_is_read();
  }

  // Said on the error stream; every installation is still read, so the run
  // does not fail for it.
  void passed_over(const std::string& directory, const std::string& ancestor) {
    ahead_.emplace_back(Message{shown_given(directory) +
                                    ": file system loop: the same directory as " +
                                    shown_given(ancestor) + "; not searched again",
                                false});
    show_what_is_read();
  }

  // The walk could not open a directory for want of descriptors: what is
  // ahead is read and shown, which lets go of every handle the readings
  // hold, and fewer are read at once from now on.
  void relieve() {
    show_all();
    read_fewer();
  }

  void search(const std::string& root, const WalkOptions& options) {
    std::size_t found = 0;
    bool root_unreadable = false;
    const SearchVisitor visitor{[&](FoundInstallation installation) {
                                  ++found;
                                  read(std::move(installation));
                                },
                                [&](const std::string& d, const std::string& reason) {
                                  root_unreadable = root_unreadable || d == root;
                                  unreadable(d, reason);
                                },
                                [&](const std::string& d, const std::string& ancestor) {
                                  passed_over(d, ancestor);
                                },
                                [&] { relieve(); }};
    InstallationSearch walk(root, visitor, options);
    walk_ = &walk;
    walk.run();
    walk_ = nullptr;
    if (found == 0 && !root_unreadable) {
      ahead_.emplace_back(Message{shown_given(root) + ": no installation found (no directory holding " +
                                      steps::kControlFiles[0] + ", " + steps::kControlFiles[1] +
                                      " or " + steps::kTableTested + ")",
                                  true});
    }
    show_what_is_read();
  }

  int finish() {
    show_all();
    progress_.erase();
    const platform::WholeWrite whole;
    if (table_) table_->write(out_, table_fit(showing_.terminal_width));
    return clean_ ? kAllClean : kNotAllClean;
  }

 private:
  // An installation handed to the pool, shown once it is read: its path,
  // which directory the walk found there (none for one given), and the
  // ticket of its reading.
  struct Reading {
    std::string path;
    std::optional<platform::DirectoryIdentity> identity;
    Pool::Ticket ticket;
  };
  // A line for the error stream, and whether it fails the run.
  struct Message {
    std::string text;
    bool fails;
  };
  using Ahead = std::variant<Reading, InstallationInfo, Message>;

  // Shows, in order, what is ready; waits only while too much is ahead of
  // what is shown next, so that what waits stays bounded whatever the walk
  // finds behind a slow installation.
  void show_what_is_read() {
    while (!ahead_.empty() && show_first(ahead_.size() >= most_ahead_)) {
    }
  }

  void show_all() {
    while (!ahead_.empty()) show_first(true);
  }

  // Shows the first thing ahead when it is ready, or once it is when
  // `wait`; false when it is not ready yet. The progress line is kept
  // going while the first is waited for.
  bool show_first(bool wait) {
    Ahead& first = ahead_.front();
    if (auto* reading = std::get_if<Reading>(&first)) {
      progress_.reading(done_, reading->path);
      if (!pool_.done(reading->ticket)) {
        if (!wait) return false;
        wait_for(*reading);
      }
      InstallationInfo info = pool_.take(reading->ticket);
      if (info.shortage) info = read_alone(*reading);
      show(info);
    } else if (auto* info = std::get_if<InstallationInfo>(&first)) {
      show(*info);
    } else {
      say(std::get<Message>(first));
    }
    ahead_.pop_front();
    return true;
  }

  void wait_for(const Reading& reading) {
    while (!pool_.wait(reading.ticket, kProgressTick)) progress_.reading(done_, reading.path);
  }

  // The installation is read again once every other reading handed in is
  // done (so that their handles and memory are let go), with no other
  // reading beside it. What it says then is its row, a shortage or not.
  InstallationInfo read_alone(const Reading& reading) {
    for (std::size_t i = 1; i < ahead_.size(); ++i) {
      if (auto* later = std::get_if<Reading>(&ahead_[i])) wait_for(*later);
    }
    read_fewer();
    if (walk_ != nullptr) walk_->hold_fewer();
    progress_.reading(done_, reading.path);
    return pool_.do_alone([&reading](InstallationReader& reader) {
      return reading.identity ? read_found_again(reader, reading.path, *reading.identity)
                              : tools::read_given(reader, reading.path);
    });
  }

  void read_fewer() {
    pool_.fewer();
    most_ahead_ = std::max<std::size_t>(1, most_ahead_ / 2);
  }

  void show(const InstallationInfo& info) {
    ++done_;
    if (!clean(info.outcome())) clean_ = false;
    if (table_) {
      table_->add_row(inventory_row(info, showing_.text));
      return;
    }
    // Output that failed (a reader that has gone) is not made at all.
    if (!out_) return;
    const bool to_terminal = showing_.terminal_width.has_value();
    write_line(inventory_line(info, showing_.form, showing_.text, to_terminal));
  }

  // Whether the report exits with 0 there and it counts as clean.
  bool clean(Outcome outcome) const {
    return outcome == Outcome::ok || (outcome == Outcome::not_found && !not_found_fails_);
  }

  // A line of the line-by-line forms goes out at once, for the script
  // reading them, and whole before an ending signal ends the run.
  void write_line(const std::string& line) {
    // Into a file or a pipe the line goes nowhere near the progress line.
    if (showing_.terminal_width) progress_.erase();
    const platform::WholeWrite whole;
    out_ << line << '\n';
    out_.flush();
  }

  void say(const Message& message) {
    if (message.fails) clean_ = false;
    progress_.erase();
    const platform::WholeWrite whole;
    err_ << error_line(message.text);
    err_.flush();
  }

  std::ostream& out_;
  std::ostream& err_;
  Showing showing_;
  bool not_found_fails_;
  ProgressLine progress_;
  Pool pool_;
  std::size_t most_ahead_;
  std::deque<Ahead> ahead_;  // not shown yet, in order
  InstallationSearch* walk_ = nullptr;  // the walk under way, if any
  std::optional<AlignedTable> table_;
  std::size_t done_ = 0;
  bool clean_ = true;
};

}  // namespace

int run_inventory(Arguments arguments, const CommandContext& context) {
  CommandLine line = parse_command_line(
      arguments, {"--json", "--recursive", "--bytes", "--one-file-system", "--not-found-fails"},
      {"--format", "--jobs", "--lock-wait", "--exclude", "--max-depth"}, "",
      {{'f', "--format"}, {'r', "--recursive"}, {'j', "--jobs"}, {'x', "--one-file-system"}});
  const WalkOptions walk = walk_asked(line);
  Inventory inventory(context, showing_asked(line, context), jobs_asked(line),
                      lock_wait_asked(line), line.has("--not-found-fails"));
  const auto take = [&](const std::string& directory) {
    if (line.has("--recursive")) {
      inventory.search(directory, walk);
    } else {
      inventory.read_given(directory);
    }
  };
  if (line.operands.empty()) take(kWorkingDirectory);
  for (const std::string_view operand : line.operands) take(std::string(operand));
  return inventory.finish();
}

}  // namespace tools
