#include "tools/inventory/installation.h"

#include <cmath>
#include <memory>
#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "core/error_codes.h"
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

// A failure the report meets without an error: a file it does not find.
class InstallationFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The inventory's sink: the values the report would print, kept.
class InstallationSink : public steps::ControlSink {
 public:
  InstallationSink(InstallationInfo& info, const platform::Directory& directory)
      : info_(info), directory_(directory) {}

  void clear_screen() override {}

  void print(const steps::Printed& printed) override {
    switch (printed.shown) {
      case steps::Shown::no_control_file:
        info_.no_control_file = true;
        throw InstallationFailure(std::string("no control file: neither ") +
                                  steps::kControlFiles[0] + " nor " + steps::kControlFiles[1] +
                                  " found");
      case steps::Shown::no_companies_table:
        throw InstallationFailure(std::string("no companies table: ") + steps::kTableTested +
                                  " not found");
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
  // The table's errors name it.
  void counting() override {
    step_.clear();
    info_.report_fails = report_failure(directory_, steps::kTableOpened);
  }
  void reading(const char* name) override { step_ = name; }

  // The name of the file or variable the failing step was about, when the
  // runtime's message does not name it.
  const std::string& step() const { return step_; }

 private:
  // The count as the report prints it: a number, rounded to a whole one.
  static std::int64_t counted(const Value& count) {
    return count.is_whole_number() ? count.as_whole() : std::llround(count.as_double());
  }

  InstallationInfo& info_;
  const platform::Directory& directory_;
  std::string step_;
};

// The report's steps on the services, in their directory (the
// installation's); the steps run in an activation named as the report's.
void read_steps(RuntimeServices& s, InstallationSink& sink) {
  core::call_routine(s.core.call_stack, steps::kEntryName, steps::kModuleName, [&] {
    steps::run_control_steps(s, sink);
  });
}

// The runtime's message, with the file or variable it was about in front
// when it does not name it itself; a file that may not be read named as
// such.
std::string failure_text(const platform::Directory& directory, const RuntimeFailure& failure,
                         const std::string& step) {
  if (failure.general_code() == core::kLockFailure && !failure.file_name().empty()) {
    return platform::resolve_file_name(directory, failure.file_name()) +
           ": locked by another program; not granted within the lock wait";
  }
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

}  // namespace

InstallationReader::InstallationReader() = default;
InstallationReader::InstallationReader(std::chrono::milliseconds lock_wait)
    : lock_wait_(lock_wait) {}
InstallationReader::~InstallationReader() = default;

void InstallationReader::run_steps(InstallationInfo& info) {
  InstallationSink sink(info, services_->core.directory);
  try {
    read_steps(*services_, sink);
  } catch (const InstallationFailure& e) {
    info.error = e.what();
  } catch (const RuntimeFailure& e) {
    info.error = failure_text(services_->core.directory, e, sink.step());
    info.shortage = platform::is_process_shortage(e.os_code());
  } catch (const std::bad_alloc&) {
    info.error = "out of memory";
    info.shortage = true;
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
    info.error = unlisted_reason(opened.error);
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
    info.error = unlisted_reason(listing.error);
    info.shortage = platform::is_process_shortage(listing.error);
    return info;
  }
  try {
    if (!services_) {
      services_ = std::make_unique<RuntimeServices>();
      if (lock_wait_) services_->work_areas.wait_for_locks_at_most(*lock_wait_);
    }
  } catch (const std::bad_alloc&) {
    info.error = "out of memory";
    info.shortage = true;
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
