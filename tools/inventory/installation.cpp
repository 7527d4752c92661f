#include "tools/inventory/installation.h"

#include <cmath>
#include <memory>
#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "core/error_codes.h"
#include "errors/default_error_handler.h"
#include "errors/error_texts.h"
#include "platform/held_listings.h"
#include "platform/name_resolution.h"
#include "platform/os_error.h"
#include "steps/control_steps.h"
#include "tools/inventory/report_failure.h"
#include "tools/shared/refused_open.h"
#include "tools/shared/runtime_services.h"
#include "tools/shared/tool_failure.h"

namespace tools {
namespace {

using core::Value;

// The report's exit statuses.
constexpr int kReportExitsDone = 0;
constexpr int kReportExitsFailed = 1;

// The error the report stops with: its line, as its handler prints it.
class ReportStop : public RuntimeFailure {
 public:
  explicit ReportStop(const core::RuntimeError& error)
      : RuntimeFailure(error), line_(errors::stop_line(error)) {}
  const std::string& line() const { return line_; }

 private:
  std::string line_;
};

// A lock that the report would wait for until it is granted, not granted
// within the reader's lock wait: what the report then does cannot be told.
class LockNotGranted : public std::runtime_error {
 public:
  explicit LockNotGranted(const std::string& file)
      : std::runtime_error(file +
                           ": locked by another program; not granted within the lock wait") {}
};

// A printed line without its leading and trailing blanks.
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The inventory's sink: the values the report would print, and what it
// says of a file not found, kept; and the report's handler's answers.
class InstallationSink : public steps::ControlSink {
 public:
  InstallationSink(InstallationInfo& info, const platform::Directory& directory)
      : info_(info), directory_(directory) {}

  void clear_screen() override {}

  void print(const steps::Printed& printed) override {
    switch (printed.shown) {
      case steps::Shown::no_control_file:
        info_.no_control_file = true;
        not_found(printed, std::string("no control file: neither ") + steps::kControlFiles[0] +
                               " nor " + steps::kControlFiles[1] + " found");
        break;
      case steps::Shown::no_companies_table:
        not_found(printed,
                  std::string("no companies table: ") + steps::kTableTested + " not found");
        break;
      case steps::Shown::numemp: info_.numemp = printed.value.as_text(); break;
      case steps::Shown::companies: info_.companies = counted(printed.value); break;
      case steps::Shown::company_name: info_.company_name = printed.value.as_text(); break;
      case steps::Shown::copy_id: info_.copy_id = printed.value.as_text(); break;
      case steps::Shown::disk_number: info_.disk_number = printed.value.as_text(); break;
      case steps::Shown::users: info_.users = printed.value.as_text(); break;
      case steps::Shown::blank:
      case steps::Shown::users_label: break;
    }
  }

  void restoring(const char* name) override {
    info_.control_file = platform::resolve_file_name(directory_, name);
    step_ = *info_.control_file;
  }
  // The table's errors name it; the report opens it for writing.
  void counting() override {
    step_.clear();
    counting_ = true;
  }
  void reading(const char* name) override {
    step_ = name;
    counting_ = false;
  }

  // The report's handler, without a terminal: an error it settles without
  // a word is settled so, the first such named as the cause of what
  // follows; any other ends the steps with the report's line. A lock the
  // report would have waited for ends them with no line.
  core::Value answer(core::RuntimeError& error, tables::WorkAreas& work_areas) {
    if (error.gencode == core::kLockFailure && !error.filename.empty()) {
      throw LockNotGranted(platform::resolve_file_name(directory_, error.filename));
    }
    if (auto answer = errors::settled_silently(work_areas, error)) {
      if (!settled_ && error.gencode == core::kOpenError) {
        const std::string& file = error.filename.empty() ? error.operation : error.filename;
        settled_ = refused_open_words(directory_, file, counting_);
      }
      return *answer;
    }
    throw ReportStop(error);
  }

  // The cause of a stop: the error settled earlier that led to it, else
  // the stop's own words.
  std::string cause_of(const RuntimeFailure& failure) const {
    return settled_ ? *settled_ : failure_text(directory_, failure, step_);
  }

 private:
  // The count as the report prints it: a number, rounded to a whole one.
  static std::int64_t counted(const Value& count) {
    return count.is_whole_number() ? count.as_whole() : std::llround(count.as_double());
  }

  // The first line of a file not found is what the report says, unless
  // an error follows.
  void not_found(const steps::Printed& printed, std::string cause) {
    if (info_.report_says) return;
    info_.report_says = trimmed(printed.text.as_text());
    info_.cause = std::move(cause);
  }

  // The runtime's message, with the file or variable it was about in
  // front when it does not name it itself; a file that may not be read
  // named as such.
  static std::string failure_text(const platform::Directory& directory,
                                  const RuntimeFailure& failure, const std::string& step) {
    std::string message = failure.what();
    // The runtime's own errors (BASE) name their file as the operation.
    const std::string& file =
        failure.file_name().empty() ? failure.operation() : failure.file_name();
    if (auto refusal =
            refused_open(directory, file, platform::Access::read_only, failure.os_code())) {
      message = failure.message() + ": " + refusal->reason + " (DOS Error " +
                std::to_string(refusal->os_error) + ")";
    }
    if (step.empty() || message.find(step) != std::string::npos) return message;
    return step + ": " + message;
  }

  InstallationInfo& info_;
  const platform::Directory& directory_;
  std::string step_;
  bool counting_ = false;
  std::optional<std::string> settled_;
};

// The report's steps on the services, in their directory (the
// installation's); the steps run in an activation named as the report's.
// Without a control file they ask to quit, as the report ends there.
void read_steps(RuntimeServices& s, InstallationSink& sink) {
  try {
    core::call_routine(s.core.call_stack, steps::kEntryName, steps::kModuleName, [&] {
      steps::run_control_steps(s, sink);
    });
  } catch (const core::QuitUnwind&) {
  }
}

}  // namespace

std::string failure_reason(const std::error_code& error) {
  if (error == std::errc::not_enough_memory) return "out of memory";
  return error.message();
}

namespace {

std::string unlisted_reason(int error) {
  switch (platform::directory_failure(error)) {
    case platform::DirectoryFailure::missing: return "no such directory";
    case platform::DirectoryFailure::not_a_directory: return "not a directory";
    default:
      return "cannot read the directory: " +
             failure_reason(std::error_code(error, std::system_category()));
  }
}

// The report's stop where an installation was read, unless the process
// ran short of files or memory there: that is no fault of the installation,
// and the inventory cannot tell what the report does with room enough.
void stopped(InstallationInfo& info, std::string line, std::string cause,
             const RuntimeFailure& stop) {
  info.cause = std::move(cause);
  if (platform::is_process_shortage(stop.os_code())) {
    info.report_exit.reset();
    info.shortage = true;
    return;
  }
  info.report_exit = kReportExitsFailed;
  info.report_says = std::move(line);
}

void out_of_memory(InstallationInfo& info) {
  info.report_exit.reset();
  info.cause = "out of memory";
  info.shortage = true;
}

}  // namespace

Outcome InstallationInfo::outcome() const {
  if (!report_exit) return Outcome::unknown;
  if (*report_exit != kReportExitsDone) return Outcome::fails;
  return report_says ? Outcome::not_found : Outcome::ok;
}

const char* outcome_name(Outcome outcome) {
  switch (outcome) {
    case Outcome::ok: return "ok";
    case Outcome::not_found: return "not found";
    case Outcome::fails: return "fails";
    case Outcome::unknown: break;
  }
  return "unknown";
}

InstallationReader::InstallationReader() = default;
InstallationReader::InstallationReader(std::chrono::milliseconds lock_wait)
    : lock_wait_(lock_wait) {}
InstallationReader::~InstallationReader() = default;

void InstallationReader::run_steps(InstallationInfo& info) {
  InstallationSink sink(info, services_->core.directory);
  services_->core.errors.set_error_handler(
      [&](core::RuntimeError& error) { return sink.answer(error, services_->work_areas); });
  info.report_exit = kReportExitsDone;
  try {
    read_steps(*services_, sink);
  } catch (const LockNotGranted& locked) {
    info.report_exit.reset();
    info.cause = locked.what();
  } catch (const ReportStop& stop) {
    stopped(info, trimmed(stop.line()), sink.cause_of(stop), stop);
  } catch (const RuntimeFailure& stop) {
    // An unrecoverable stop: its title and text are its line.
    stopped(info, trimmed(stop.what()), sink.cause_of(stop), stop);
  } catch (const std::bad_alloc&) {
    out_of_memory(info);
  }
}

void InstallationReader::start_afresh() {
  // Whatever the steps came to, the services go back to their start: the
  // table closed, the variables gone, the settings at their defaults, the
  // installation's directory let go. Should that fail for want of memory,
  // the next installation gets new ones.
  try {
    services_->start_afresh();
    services_->core.directory = platform::Directory();
  } catch (const std::bad_alloc&) {
    services_.reset();
  }
}

// The directory's name never passes through the runtime's file-name rules:
// it is opened as given, and the steps look only at names inside it.
InstallationInfo InstallationReader::read(const std::string& directory) {
  platform::OpenedDirectory opened = platform::open_directory(directory);
  if (!opened.ok()) {
    InstallationInfo info;
    info.directory = directory;
    info.cause = unlisted_reason(opened.error);
    info.shortage = platform::is_process_shortage(opened.error);
    return info;
  }
  platform::DirectoryListing listing = platform::list_directory(opened.directory);
  return read(directory, std::move(opened.directory), std::move(listing));
}

InstallationInfo InstallationReader::read(const std::string& shown, platform::Directory directory,
                                          platform::DirectoryListing listing) {
  InstallationInfo info;
  info.directory = shown;
  // One listing answers every name looked up in the directory; one that
  // cannot be read to its end is a directory that cannot be read.
  if (!listing.complete) {
    info.cause = unlisted_reason(listing.error);
    info.shortage = platform::is_process_shortage(listing.error);
    return info;
  }
  try {
    if (!services_) {
      services_ = std::make_unique<RuntimeServices>();
      services_->work_areas.open_tables_where_writable();
      if (lock_wait_) services_->work_areas.wait_for_locks_at_most(*lock_wait_);
    }
  } catch (const std::bad_alloc&) {
    out_of_memory(info);
    return info;
  }
  // The services work in the installation's directory while they read it.
  platform::Directory& working_in = services_->core.directory;
  working_in = std::move(directory);
  {
    const platform::HeldListings one_listing(working_in, std::move(listing));
    run_steps(info);
  }
  start_afresh();
  return info;
}

}  // namespace tools
