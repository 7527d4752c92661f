#include "tools/inventory/inventory_command.h"

#include <chrono>
#include <cstdlib>
#include <algorithm>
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
#include "platform/terminal_charset.h"
#include "platform/terminal_io.h"
#include "steps/control_steps.h"
#include "tools/inventory/aligned_table.h"
#include "tools/inventory/installation.h"
#include "tools/inventory/installation_search.h"
#include "tools/inventory/inventory_output.h"
#include "tools/inventory/progress_line.h"
#include "tools/inventory/reading_pool.h"
#include "tools/shared/command_line.h"
#include "tools/shared/exit_codes.h"
#include "tools/shared/tool_failure.h"

namespace tools {

const char kInventoryHelp[] = R"(usage: quillmark-control inventory [--format FORM] [--json] [--recursive]
                                    [--bytes] [--jobs N] [--lock-wait SECONDS]
                                    DIR ...

Reads each installation DIR as the report does and shows, one line each: the
directory, the control file, NUMEMP, the companies in FIRMAS.DAT (deleted
ones counted), the company name, the copy identifier, the disk number and the
users; or why it could not be read. Nothing is written into an installation.

--format FORM  table  an aligned table for people (the default); on a
                      terminal, long texts are cut to fit its width
               tsv    tab-separated values, one line of field names first;
                      a tab, line feed, carriage return and backslash in a
                      field are written \t, \n, \r and \\
               csv    comma-separated values, one line of field names first,
                      quoted as RFC 4180 says
               json   one JSON object per line, texts in UTF-8
               The fields: directory, control_file, numemp, companies,
               company_name, copy_id, disk_number, users, report_fails,
               error.
--json         the same as --format json
--recursive    every directory under DIR that holds a control file or
               FIRMAS.DAT (one without its control file is broken); links
               are not followed, and a directory the walk is already inside
               is passed over with a line on the error stream
--bytes        shows texts as their bytes (code page 850), whatever the
               locale; not with JSON
--jobs N       read up to N installations at once (1 to 64, default 8): the
               output is the same, in the same order; on a file server the
               waits of several reads overlap, on a local disk they cost
               next to nothing; when the process runs short of open
               files or memory, fewer are read at once, and a reading
               that met the shortage is read again alone
--lock-wait SECONDS
               how long a lock that another program holds on a file of an
               installation is waited for (0 to 3600, default 5); then
               that installation's line says which file is locked, and the
               others are read

Exit status: 0 when every installation was read, 1 when one could not be,
2 bad arguments.
)";

namespace {

constexpr int kOutputStream = 1;
constexpr int kErrorStream = 2;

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
// A lock held on a file of an installation (a program writing its memos)
// is waited for this long when --lock-wait does not say; at most an hour.
constexpr unsigned long kDefaultLockWait = 5;
constexpr unsigned long kMostLockWait = 3600;
// How often the progress line is looked at while a read is waited for.
constexpr std::chrono::milliseconds kProgressTick{100};

// How the installations are shown: the form, and how texts are.
struct Showing {
  InventoryForm form = InventoryForm::table;
  TextForm text = TextForm::bytes;
};

// The form asked for: --format, or --json for short; the table when
// neither. --bytes keeps the texts' bytes, which JSON cannot hold.
Showing showing_asked(const CommandLine& line, TextForm locale) {
  Showing showing{InventoryForm::table, line.has("--bytes") ? TextForm::bytes : locale};
  if (auto format = line.values.find("--format"); format != line.values.end()) {
    std::optional<InventoryForm> named = inventory_form_named(format->second);
    if (!named) {
      throw UsageError("inventory: --format: no form \"" + format->second +
                       "\" (table, tsv, csv or json)");
    }
    showing.form = *named;
  }
  if (line.has("--json")) {
    if (line.values.count("--format") != 0 && showing.form != InventoryForm::json) {
      throw UsageError("inventory: --json is --format json; it cannot go with another form");
    }
    showing.form = InventoryForm::json;
  }
  if (showing.form == InventoryForm::json && line.has("--bytes")) {
    throw UsageError("inventory: --bytes cannot go with JSON, which is always UTF-8");
  }
  return showing;
}

// A whole number from `least` to `most`, as an option's value; nothing
// when the text is not one.
std::optional<unsigned long> whole_number(const std::string& text, unsigned long least,
                                          unsigned long most) {
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 10);
  if (text.empty() || text.front() < '0' || text.front() > '9' || *end != '\0' || value < least ||
      value > most) {
    return std::nullopt;
  }
  return value;
}

std::size_t jobs_asked(const CommandLine& line) {
  const auto given = line.values.find("--jobs");
  if (given == line.values.end()) return kDefaultJobs;
  const std::optional<unsigned long> jobs = whole_number(given->second, 1, kMostJobs);
  if (!jobs) {
    throw UsageError("inventory: --jobs: a whole number from 1 to " + std::to_string(kMostJobs) +
                     " is needed, not \"" + given->second + "\"");
  }
  return *jobs;
}

std::chrono::milliseconds lock_wait_asked(const CommandLine& line) {
  const auto given = line.values.find("--lock-wait");
  if (given == line.values.end()) return std::chrono::seconds(kDefaultLockWait);
  const std::optional<unsigned long> seconds = whole_number(given->second, 0, kMostLockWait);
  if (!seconds) {
    throw UsageError("inventory: --lock-wait: a whole number of seconds from 0 to " +
                     std::to_string(kMostLockWait) + " is needed, not \"" + given->second + "\"");
  }
  return std::chrono::seconds(*seconds);
}

// On a terminal the table fits its width: COLUMNS when it holds one, else
// what the terminal says. Into a pipe or a file nothing is cut.
std::optional<AlignedTable::Fit> table_fit() {
  if (!platform::is_terminal(kOutputStream)) return std::nullopt;
  std::size_t width = 0;
  if (const char* columns = std::getenv("COLUMNS")) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(columns, &end, 10);
    if (end != columns && *end == '\0' && value > 0 && value < 100000) width = value;
  }
  if (width == 0) width = static_cast<std::size_t>(platform::terminal_size(kOutputStream).columns);
  // The ellipsis where the locale can show it.
  return AlignedTable::Fit{width, platform::locale_is_utf8() ? "\u2026" : "~"};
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
    info.error = "out of memory";
    info.shortage = true;
    return info;
  } catch (const std::exception& e) {
    InstallationInfo info;
    info.directory = path;
    info.error = e.what();
    return info;
  }
}

// A directory given as an installation. One that has no control file but
// holds installations below it was likely meant with --recursive.
InstallationInfo read_given(InstallationReader& reader, const std::string& path) {
  return read_or_fail(path, [&] {
    InstallationInfo info = reader.read(path);
    if (info.no_control_file && holds_installations_below(path)) {
      info.error = "no control file; did you mean --recursive?";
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
        info.error = "the directory was moved while it was searched";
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
// table's rows wait in its temporary file.
//
// When the process runs short of open files or memory, the reading that
// met the shortage is not the installation's fault: once every reading
// begun is done, it is read again alone, and from then on fewer are read
// at once. So the rows are the ones a single reader gives.
class Inventory {
 public:
  Inventory(std::ostream& out, std::ostream& err, Showing showing, std::size_t jobs,
            std::chrono::milliseconds lock_wait)
      : out_(out), err_(err), showing_(showing), progress_(kErrorStream, showing.text),
        pool_(jobs, [lock_wait] { return std::make_unique<InstallationReader>(lock_wait); }),
        most_ahead_(jobs * kAheadPerJob) {
    if (showing.form == InventoryForm::table) {
      table_.emplace(inventory_columns(), showing.text);
    } else if (showing.form != InventoryForm::json) {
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

  void unreadable(const std::string& directory, const std::string& reason) {
    InstallationInfo info;
    info.directory = directory;
    info.error = "cannot search the directory: " + reason;
    ahead_.emplace_back(std::move(info));
    show_what_is_read();
  }

  // Said on the error stream; every installation is still read, so the run
  // does not fail for it.
  void passed_over(const std::string& directory, const std::string& ancestor) {
    ahead_.emplace_back(Message{directory + ": file system loop: the same directory as " +
                                    ancestor + "; not searched again",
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

  void search(const std::string& root) {
    std::size_t found = 0;
    const SearchVisitor visitor{[&](FoundInstallation installation) {
                                ++found;
                                read(std::move(installation));
                              },
                              [&](const std::string& d, const std::string& reason) {
                                ++found;
                                unreadable(d, reason);
                              },
                              [&](const std::string& d, const std::string& ancestor) {
                                passed_over(d, ancestor);
                              },
                              [&] { relieve(); }};
    InstallationSearch walk(root, visitor);
    walk_ = &walk;
    walk.run();
    walk_ = nullptr;
    if (found == 0) {
      ahead_.emplace_back(Message{root + ": no installation found (no directory holding " +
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
    if (table_) table_->write(out_, table_fit());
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
    if (info.error) clean_ = false;
    if (table_) {
      table_->add_row(inventory_row(info, showing_.text));
      return;
    }
    // Output that failed (a reader that has gone) is not made at all.
    if (!out_) return;
    write_line(inventory_line(info, showing_.form, showing_.text));
  }

  // A line of the line-by-line forms goes out at once, for the script
  // reading them, and whole before an ending signal ends the run.
  void write_line(const std::string& line) {
    progress_.erase();
    const platform::WholeWrite whole;
    out_ << line << '\n';
    out_.flush();
  }

  void say(const Message& message) {
    if (message.fails) clean_ = false;
    progress_.erase();
    const platform::WholeWrite whole;
    err_ << kProgram << message.text << '\n';
    err_.flush();
  }

  std::ostream& out_;
  std::ostream& err_;
  Showing showing_;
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
  CommandLine line = parse_command_line(arguments, {"--json", "--recursive", "--bytes"},
                                        {"--format", "--jobs", "--lock-wait"}, "DIR");
  Inventory inventory(context.out, context.err, showing_asked(line, context.locale),
                      jobs_asked(line), lock_wait_asked(line));
  for (const std::string_view operand : line.operands) {
    const std::string directory(operand);
    if (line.has("--recursive")) {
      inventory.search(directory);
    } else {
      inventory.read_given(directory);
    }
  }
  return inventory.finish();
}

}  // namespace tools
