/*
 * Builds one directory per `Kind`, each holding a control file and a companies table in a
 * particular state, for tests that run programs over them. `kinds()` is the list of recipes, and
 * the `Estate` constructor carries them out in three passes over all directories: make the files,
 * hand them to the ordinary user, then apply what would hinder the first two. That last pass,
 * `finish`, sets attributes, modes and locks. The destructor undoes attributes and directory modes
 * so that the tree can be deleted. A kind and its directory are tied together only by their index
 * in the list.
 */
#include "e2e/estate.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

#include "e2e/installation.h"

namespace e2e {

namespace fs = std::filesystem;

namespace {

void typical(const std::string& d) {
  write_control(d + "/CONTROLE.OVL", typical_control_values());
  write_companies(d + "/FIRMAS.DAT", 3);
}

// Removing the name first makes the write create a fresh file instead of opening the existing one.
void replace_with(const std::string& path, const std::string& bytes) {
  fs::remove(path);
  testing_support::write_file(path, bytes);
}

// A companies table whose header claims `claimed` records.
void lying_table(const std::string& d, std::uint32_t claimed) {
  write_control(d + "/CONTROLE.OVL", typical_control_values());
  tools::TableShape shape;
  // Three records are written whatever the header says: a claim of 9 promises six that are not
  // there, a claim of 1 leaves two uncounted.
  shape.claimed_count = claimed;
  platform::OpenResult out = platform::create_file(platform::Directory(), d + "/FIRMAS.DAT");
  // A failed assertion returns from this helper only, so the estate is still built, with the table
  // missing or unfinished here.
  ASSERT_TRUE(out.ok());
  tools::write_table(out.file, tools::company_fields(), 3, shape,
                     [](std::uint32_t n, tools::TableRecord& r) {
                       r.values = {std::to_string(n), "EMPRESA", "RECIFE"};
                     });
  out.file.close();
}

// The companies table marked as one with a memo file, and the memo file.
void with_memo_file(const std::string& d) {
  typical(d);
  std::string table = testing_support::read_file(d + "/FIRMAS.DAT");
  // The first byte of a dBASE table tells its type, and 0x83 is a table with a DBT memo file. The
  // rest of the table stays as `typical` wrote it.
  table[0] = '\x83';
  replace_with(d + "/FIRMAS.DAT", table);
  testing_support::write_file(d + "/FIRMAS.DBT", std::string(512, '\0'));
}

// The file's attributes, set and taken off again: false where the file
// system or the user cannot.
bool set_attributes(const std::string& path, int flags) {
  // Reading is enough for both ioctls, and an immutable file cannot be opened for writing, so the
  // same call can also take the attribute off.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  int now = 0;
  bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &now) == 0;
  // Only these two bits are replaced, the file's other flags being written back as read: 0x80020
  // (extents, append-only) with `flags` 0x10 (immutable) becomes 0x80010. Passing 0 clears both.
  now = (now & ~(FS_APPEND_FL | FS_IMMUTABLE_FL)) | flags;
  done = done && ::ioctl(descriptor, FS_IOC_SETFLAGS, &now) == 0;
  ::close(descriptor);
  return done;
}

void owned_by_user(const std::string& path) {
  // `lchown` changes a link itself, so a link to nothing gets its owner too. Without root nothing
  // is given away.
  if (::geteuid() == 0) ::lchown(path.c_str(), kOrdinaryUser, kOrdinaryUser);
}

}  // namespace

// Entries follow the member order of `Kind`; one that stops after its maker leaves `as_root` null,
// promising no outcome. Files without permission bits still expect "ok" because root is not bound
// by them.
std::vector<Kind> kinds() {
  const auto control = [](const std::string& d) {
    write_control(d + "/CONTROLE.OVL", typical_control_values());
  };
  const auto table = [](const std::string& d) { write_companies(d + "/FIRMAS.DAT", 3); };
  return {
      {"healthy", typical, "ok"},
      {"lower-case names",
       [](const std::string& d) {
         write_control(d + "/controle.ovl", typical_control_values());
         write_companies(d + "/firmas.dat", 3);
       },
       "ok"},
      {"the second control file",
       [](const std::string& d) {
         write_control(d + "/CONTROLE.IC", typical_control_values());
         write_companies(d + "/FIRMAS.DAT", 3);
       },
       "ok"},
      {"no number of users",
       [](const std::string& d) {
         write_control(d + "/CONTROLE.OVL", without(typical_control_values(), "NO_US1"));
         write_companies(d + "/FIRMAS.DAT", 3);
       },
       "ok"},
      {"a missing variable",
       [](const std::string& d) {
         write_control(d + "/CONTROLE.OVL", without(typical_control_values(), "NO_HD"));
         write_companies(d + "/FIRMAS.DAT", 3);
       },
       "fails"},
      {"the control file missing", table, "not found"},
      {"the table missing", control, "not found"},
      {"the table missing and a variable too",
       [](const std::string& d) {
         // Both faults at once expect "fails", where the missing table alone expects "not found".
         write_control(d + "/CONTROLE.OVL", without(typical_control_values(), "NVERSAO1"));
       },
       "fails"},
      {"the control file empty",
       [](const std::string& d) {
         typical(d);
         replace_with(d + "/CONTROLE.OVL", "");
       }},
      {"the table empty",
       [](const std::string& d) {
         typical(d);
         replace_with(d + "/FIRMAS.DAT", "");
       },
       "fails"},
      {"the control file cut short",
       [](const std::string& d) {
         typical(d);
         fs::resize_file(d + "/CONTROLE.OVL", 40);
       },
       "fails"},
      {"the table cut short",
       [](const std::string& d) {
         typical(d);
         // Twenty bytes end inside the 32-byte block that opens a dBASE header.
         fs::resize_file(d + "/FIRMAS.DAT", 20);
       },
       "fails"},
      {"the control file garbage",
       [](const std::string& d) {
         typical(d);
         replace_with(d + "/CONTROLE.OVL", std::string(200, '\x9F'));
       },
       "fails"},
      {"the table garbage",
       [](const std::string& d) {
         typical(d);
         replace_with(d + "/FIRMAS.DAT", std::string(300, '\x9F'));
       },
       "fails"},
      {"the control file unreadable", typical, "ok", nullptr, 0,
       {{"CONTROLE.OVL", fs::perms::none}}},
      {"the table unreadable", typical, "ok", nullptr, 0, {{"FIRMAS.DAT", fs::perms::none}}},
      {"the control file read-only", typical, "ok", nullptr, 0,
       {{"CONTROLE.OVL", fs::perms(0444)}}},
      {"the table read-only", typical, "ok", nullptr, 0, {{"FIRMAS.DAT", fs::perms(0444)}}},
      {"the control file a directory",
       [table](const std::string& d) {
         // `table` is captured by copy because the returned function outlives this call's locals.
         table(d);
         fs::create_directory(d + "/CONTROLE.OVL");
       }},
      {"the table a directory",
       [control](const std::string& d) {
         control(d);
         fs::create_directory(d + "/FIRMAS.DAT");
       }},
      {"the control file a link",
       [table](const std::string& d) {
         table(d);
         write_control(d + "/control.real", typical_control_values());
         // A relative target is resolved from the link's own directory, so the real file must lie
         // beside it.
         fs::create_symlink("control.real", d + "/CONTROLE.OVL");
       }},
      {"the table a link",
       [control](const std::string& d) {
         control(d);
         write_companies(d + "/table.real", 3);
         fs::create_symlink("table.real", d + "/FIRMAS.DAT");
       }},
      {"the control file a link to nothing",
       [table](const std::string& d) {
         table(d);
         fs::create_symlink("nothing", d + "/CONTROLE.OVL");
       }},
      {"the table a link to nothing",
       [control](const std::string& d) {
         control(d);
         fs::create_symlink("nothing", d + "/FIRMAS.DAT");
       }},
      {"a read-only directory", typical, "ok", nullptr, 0, {{".", fs::perms(0555)}}},
      {"a read-only directory where the report fails",
       [](const std::string& d) {
         write_control(d + "/CONTROLE.OVL", without(typical_control_values(), "NUMEMP"));
         write_companies(d + "/FIRMAS.DAT", 3);
       },
       "fails", nullptr, 0, {{".", fs::perms(0555)}}},
      {"a record count that claims more", [](const std::string& d) { lying_table(d, 9); }},
      {"a record count that claims fewer", [](const std::string& d) { lying_table(d, 1); }},
      {"the memo file missing",
       [](const std::string& d) {
         // The table's first byte still announces a memo file after that file is removed.
         with_memo_file(d);
         fs::remove(d + "/FIRMAS.DBT");
       },
       "fails"},
      {"the memo file read-only", with_memo_file, "ok", nullptr, 0,
       {{"FIRMAS.DBT", fs::perms(0444)}}},
      {"the memo file immutable", with_memo_file, "fails", "FIRMAS.DBT", FS_IMMUTABLE_FL},
      {"the table append-only", typical, "fails", "FIRMAS.DAT", FS_APPEND_FL},
      {"the table immutable", typical, "fails", "FIRMAS.DAT", FS_IMMUTABLE_FL},
      {"the table held by another program", typical, "fails", nullptr, 0, {}, "FIRMAS.DAT"},
  };
}

Estate::Estate(const std::vector<Kind>& kinds) {
  // The ordinary user must be able to pass through the root to reach the directories below it.
  fs::permissions(root_.path(), fs::perms(0755));
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    // Numbering from 100 keeps three digits, so for up to 900 kinds the order by name is the order
    // of the list: index 0 is kind100, index 12 is kind112.
    const std::string d = root_.file("kind" + std::to_string(100 + i));
    fs::create_directory(d);
    kinds[i].make(d);
    directories_.push_back(d);
  }
  // This has to come before `finish`, since an immutable or append-only file refuses a change of
  // owner. The iterator does not follow links to directories, and the root itself keeps its owner.
  for (const auto& entry : fs::recursive_directory_iterator(root_.path())) {
    owned_by_user(entry.path().string());
  }
  for (std::size_t i = 0; i < kinds.size(); ++i) finish(kinds[i], directories_[i]);
}

// The body runs before the members are destroyed, and `root_`, declared first, goes last, after
// the locks in `held_` are released.
Estate::~Estate() {
  for (const std::string& path : attributed_) set_attributes(path, 0);
  for (const std::string& d : directories_) fs::permissions(d, fs::perms(0755));
}

// `kind` must be the one given to the constructor at position `i`. A kind that asks for no
// attributes counts as having them.
bool Estate::has(const Kind& kind, std::size_t i) const {
  return kind.attributed == nullptr ||
         std::find(attributed_.begin(), attributed_.end(),
                   directories_[i] + "/" + kind.attributed) != attributed_.end();
}

void Estate::finish(const Kind& kind, const std::string& d) {
  if (kind.attributed != nullptr) {
    const std::string path = d + "/" + kind.attributed;
    // A refusal is no test failure: the path is left out, which `has` then reports.
    if (set_attributes(path, kind.attributes)) attributed_.push_back(path);
  }
  for (const auto& [name, mode] : kind.modes) {
    // "." sorts before the file names in the map, so it is skipped here and applied after the
    // loop, once the files inside need no more changes.
    if (name != ".") fs::permissions(d + "/" + name, mode);
  }
  if (kind.modes.count(".") != 0) fs::permissions(d, kind.modes.at("."));
  if (kind.held != nullptr) {
    // Kept in a member so that the file stays held as long as the estate lives.
    held_.push_back(std::make_unique<testing_support::HeldElsewhere>(d + "/" + kind.held));
    EXPECT_TRUE(held_.back()->held()) << kind.name;
  }
}

}  // namespace e2e
