#include "tools/inventory/inventory_command.h"

#include <memory>
#include <optional>
#include <utility>

#include "tools/inventory/aligned_table.h"
#include "tools/inventory/installation.h"
#include "tools/inventory/installation_search.h"
#include "tools/inventory/inventory_output.h"
#include "tools/inventory/progress_line.h"
#include "tools/shared/command_line.h"

namespace tools {
namespace {

constexpr int kAllClean = 0;
constexpr int kNotAllClean = 1;
constexpr int kErrorStream = 2;

// One run over the installations: each read, shown and let go before the
// next; the table's rows wait in its temporary file.
class Inventory {
 public:
  Inventory(std::ostream& out, std::ostream& err, TextForm form, bool json)
      : out_(out), err_(err), form_(form), progress_(kErrorStream) {
    if (!json) table_.emplace(inventory_columns(), form);
  }

  // The names in the directory are looked up in one listing of it, taken
  // while it is read.
  void read(const std::string& directory) {
    progress_.reading(done_, directory);
    show(reader_.read(directory));
  }

  // An installation the search found, with the listing it took.
  void read(FoundInstallation found) {
    progress_.reading(done_, found.path);
    show(reader_.read(found.path, std::move(found.directory), std::move(found.listing)));
  }

  void unreadable(const std::string& directory, const std::string& reason) {
    InstallationInfo info;
    info.directory = directory;
    info.error = "cannot search the directory: " + reason;
    show(info);
  }

  void search(const std::string& root) {
    std::size_t before = done_;
    find_installations(root, {[this](FoundInstallation found) { read(std::move(found)); },
                              [this](const std::string& d, const std::string& reason) {
                                unreadable(d, reason);
                              },
                              [this](const std::string& d, const std::string& ancestor) {
                                passed_over(d, ancestor);
                              }});
    if (done_ == before) {
      progress_.erase();
      err_ << "quillmark-control: " << root << ": no installation found (no directory "
           << "holding CONTROLE.OVL, CONTROLE.IC or FIRMAS.DAT)\n";
      clean_ = false;
    }
  }

  // Said on the error stream; every installation is still read, so the run
  // does not fail for it.
  void passed_over(const std::string& directory, const std::string& ancestor) {
    progress_.erase();
    err_ << "quillmark-control: " << directory << ": file system loop: the same directory as "
         << ancestor << "; not searched again\n";
  }

  int finish() {
    progress_.erase();
    if (table_) table_->write(out_);
    return clean_ ? kAllClean : kNotAllClean;
  }

 private:
  void show(const InstallationInfo& info) {
    ++done_;
    if (info.error) clean_ = false;
    if (table_) {
      table_->add_row(inventory_row(info, form_));
      return;
    }
    progress_.erase();
    out_ << inventory_json(info) << '\n';
    out_.flush();
  }

  std::ostream& out_;
  std::ostream& err_;
  TextForm form_;
  ProgressLine progress_;
  InstallationReader reader_;
  std::optional<AlignedTable> table_;
  std::size_t done_ = 0;
  bool clean_ = true;
};

}  // namespace

int run_inventory(Arguments arguments, std::ostream& out,
                  std::ostream& err, TextForm form) {
  CommandLine line = parse_command_line(arguments, {"--json", "--recursive"}, {}, "DIR");
  Inventory inventory(out, err, form, line.has("--json"));
  for (const std::string_view operand : line.operands) {
    const std::string directory(operand);
    if (line.has("--recursive")) {
      inventory.search(directory);
    } else {
      inventory.read(directory);
    }
  }
  return inventory.finish();
}

}  // namespace tools
