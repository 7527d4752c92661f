#include "tools/inventory/inventory_command.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include "platform/directory_listing.h"
#include "platform/file_names.h"
#include "platform/terminal_charset.h"
#include "platform/terminal_io.h"
#include "tools/inventory/aligned_table.h"
#include "tools/inventory/installation.h"
#include "tools/inventory/installation_search.h"
#include "tools/inventory/inventory_output.h"
#include "tools/inventory/progress_line.h"
#include "tools/shared/command_line.h"
#include "tools/shared/exit_codes.h"
#include "tools/shared/tool_failure.h"

namespace tools {
namespace {

constexpr int kOutputStream = 1;
constexpr int kErrorStream = 2;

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

// Whether a directory of the directory holds an installation: what a
// folder of installations given without --recursive holds. Stops at the
// first one; links are not followed.
bool holds_installations_below(const std::string& directory) {
  const platform::DirectoryListing listing = platform::list_directory(directory);
  for (const platform::ListedEntry& entry : listing.entries) {
    if (entry.kind != platform::ListedKind::directory) continue;
    std::string below = directory;
    if (!below.empty() && below.back() != platform::kNativeSeparator) {
      below += platform::kNativeSeparator;
    }
    below += entry.name;
    if (counts_as_installation(below, platform::list_directory(below))) return true;
  }
  return false;
}

// One run over the installations: each read, shown and let go before the
// next; the table's rows wait in its temporary file.
class Inventory {
 public:
  Inventory(std::ostream& out, std::ostream& err, Showing showing)
      : out_(out), err_(err), showing_(showing), progress_(kErrorStream, showing.text) {
    if (showing.form == InventoryForm::table) {
      table_.emplace(inventory_columns(), showing.text);
    } else if (showing.form != InventoryForm::json) {
      write_line(inventory_headings(showing.form));
    }
  }

  // The names in the directory are looked up in one listing of it, taken
  // while it is read or handed over by the search.
  void read(const std::string& directory,
            std::optional<platform::DirectoryListing> listing = std::nullopt) {
    progress_.reading(done_, directory);
    show(reader_.read(directory, std::move(listing)));
  }

  // A directory given as an installation: one that has no control file but
  // holds installations below it was likely meant with --recursive.
  void read_given(const std::string& directory) {
    progress_.reading(done_, directory);
    InstallationInfo info = reader_.read(directory);
    if (info.no_control_file && holds_installations_below(directory)) {
      info.error = "no control file; did you mean --recursive?";
    }
    show(info);
  }

  void unreadable(const std::string& directory, const std::string& reason) {
    InstallationInfo info;
    info.directory = directory;
    info.error = "cannot search the directory: " + reason;
    show(info);
  }

  void search(const std::string& root) {
    std::size_t before = done_;
    find_installations(root, {[this](const std::string& d, platform::DirectoryListing listing) {
                                read(d, std::move(listing));
                              },
                              [this](const std::string& d, const std::string& reason) {
                                unreadable(d, reason);
                              }});
    if (done_ == before) {
      progress_.erase();
      err_ << "quillmark-control: " << root << ": no installation found (no directory "
           << "holding CONTROLE.OVL, CONTROLE.IC or FIRMAS.DAT)\n";
      clean_ = false;
    }
  }

  int finish() {
    progress_.erase();
    if (table_) table_->write(out_, table_fit());
    return clean_ ? kAllClean : kNotAllClean;
  }

 private:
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
  // reading them.
  void write_line(const std::string& line) {
    progress_.erase();
    out_ << line << '\n';
    out_.flush();
  }

  std::ostream& out_;
  std::ostream& err_;
  Showing showing_;
  ProgressLine progress_;
  InstallationReader reader_;
  std::optional<AlignedTable> table_;
  std::size_t done_ = 0;
  bool clean_ = true;
};

}  // namespace

int run_inventory(Arguments arguments, std::ostream& out,
                  std::ostream& err, TextForm locale) {
  CommandLine line =
      parse_command_line(arguments, {"--json", "--recursive", "--bytes"}, {"--format"}, "DIR");
  Inventory inventory(out, err, showing_asked(line, locale));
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
