#include "tools/inventory/installation_search.h"

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/file_names.h"
#include "platform/os_error.h"
#include "steps/control_steps.h"
#include "tools/inventory/installation.h"

namespace tools {
namespace {

// The files the report looks for: either control file, or the companies
// table.
constexpr std::array<const char*, 3> kInstallationFiles = {
    steps::kControlFiles[0], steps::kControlFiles[1], steps::kTableTested};

// A link is followed, as opening the file would follow it.
bool is_file(const platform::Directory& directory, const platform::ListedEntry& entry) {
  return platform::followed_kind(directory, "", entry) == platform::ListedKind::other;
}

std::string reason_of(int error) {
  return failure_reason(std::error_code(error, std::system_category()));
}

// ".." taken `count` times: the directory that many levels up.
std::string levels_up(std::size_t count) {
  std::string path = "..";
  for (std::size_t i = 1; i < count; ++i) path += "/..";
  return path;
}

int error_of(const platform::OpenedDirectory& opened) { return opened.error; }
int error_of(const platform::DirectoryListing& listing) {
  return listing.complete ? 0 : listing.error;
}

// A directory on the way down that still has subdirectories to visit:
// where its path ends, which directory it is, its handle while one is
// held, and the names of its subdirectories not yet visited, the next one
// last.
struct Level {
  std::size_t path_length;
  platform::DirectoryIdentity identity;
  std::optional<platform::Directory> handle;
  std::vector<std::string> waiting;
};

}  // namespace

class InstallationSearch::Walk {
 public:
  Walk(const std::string& root, const SearchVisitor& visit, const WalkOptions& options,
       std::size_t held_directories)
      : path_(root), visit_(visit), options_(options),
        held_limit_(std::max<std::size_t>(held_directories, 1)) {}

  void run() {
    platform::OpenedDirectory opened =
        with_relief([&] { return platform::open_directory(path_); });
    if (!opened.ok()) return visit_.unreadable(path_, reason_of(opened.error));
    const platform::IdentityResult identity = platform::identity_of(opened.directory);
    if (identity.error != 0) return visit_.unreadable(path_, reason_of(identity.error));
    folder_ = identity.identity;
    enter(std::move(opened.directory), 0);
    while (!levels_.empty()) {
      if (levels_.back().waiting.empty()) {
        leave();
      } else {
        descend();
      }
    }
  }

  // From now on only the deepest directory's handle stays open.
  void hold_fewer() {
    held_limit_ = 1;
    keep_within_limit();
  }

 private:
  // Lists the directory (`depth` levels below the folder) once, hands it
  // over when it is an installation, and keeps it on the way down when it
  // has subdirectories to visit. One on a file system the walk does not
  // go to is left as it is.
  void enter(platform::Directory directory, std::size_t depth) {
    const platform::IdentityResult identity = platform::identity_of(directory);
    if (identity.error != 0) return visit_.unreadable(path_, reason_of(identity.error));
    if (!walk_keeps_to(options_, folder_, identity.identity)) return;
    if (const Level* same = on_the_way(identity.identity)) {
      return visit_.loop(path_, path_.substr(0, same->path_length));
    }
    platform::DirectoryListing listing =
        with_relief([&] { return platform::list_directory(directory); });
    if (!listing.complete) return visit_.unreadable(path_, reason_of(listing.error));
    std::vector<std::string> below = subdirectories(listing, depth + 1);
    const bool installation = counts_as_installation(directory, listing);
    if (below.empty()) {
      if (!installation) return;
      return visit_.installation(
          {path_, std::move(directory), std::move(listing), identity.identity});
    }
    // On the way down before the installation is handed over: while it is
    // read, the walk holds no more handles than its limit allows.
    levels_.push_back({path_.size(), identity.identity, std::move(directory), std::move(below)});
    ++held_;
    keep_within_limit();
    if (installation) {
      hand_over_copy(*levels_.back().handle, std::move(listing), identity.identity);
    }
  }

  // The installation's reader gets a handle of its own ("." of this one:
  // the same directory), as the walk goes on below it.
  void hand_over_copy(const platform::Directory& directory, platform::DirectoryListing listing,
                      const platform::DirectoryIdentity& identity) {
    platform::OpenedDirectory copy =
        with_relief([&] { return platform::open_subdirectory(directory, "."); });
    if (!copy.ok()) return visit_.unreadable(path_, reason_of(copy.error));
    visit_.installation({path_, std::move(copy.directory), std::move(listing), identity});
  }

  // Opens the next subdirectory of the deepest directory through its
  // handle. One that has become a link or something other than a directory
  // since it was listed is passed over, as the listing would have.
  void descend() {
    const std::size_t parent = levels_.size() - 1;
    Level& level = levels_.back();
    const std::string name = std::move(level.waiting.back());
    level.waiting.pop_back();
    path_.resize(level.path_length);
    if (!path_.empty() && path_.back() != platform::kNativeSeparator) {
      path_ += platform::kNativeSeparator;
    }
    path_ += name;
    platform::OpenedDirectory opened =
        with_relief([&] { return platform::open_subdirectory(*level.handle, name); });
    if (!opened.ok()) {
      const platform::DirectoryFailure failure = platform::directory_failure(opened.error);
      if (failure == platform::DirectoryFailure::link ||
          failure == platform::DirectoryFailure::not_a_directory) {
        return;
      }
      return visit_.unreadable(path_, reason_of(opened.error));
    }
    enter(std::move(opened.directory), parent + 1);
    // Nothing more is opened through a directory with nothing left to
    // visit, once it is no longer the deepest: the way back up starts from
    // the deepest one's handle.
    if (levels_.size() > parent + 1 && levels_[parent].waiting.empty()) release(levels_[parent]);
  }

  // The deepest directory is done: so are those above it with nothing
  // left to visit. The nearest one that has subdirectories left gets its
  // handle back when the limit took it.
  void leave() {
    std::size_t deepest = levels_.size() - 1;
    std::size_t next = deepest;
    while (next > 0 && levels_[next - 1].waiting.empty()) --next;
    while (next > 0 && !levels_[next - 1].handle && !reopen(next - 1, deepest)) {
      while (next > 0 && levels_[next - 1].waiting.empty()) --next;
    }
    while (levels_.size() > next) {
      release(levels_.back());
      levels_.pop_back();
    }
  }

  // Opens levels_[target] again from the deepest directory's handle, going
  // up through "..", and checks at every step that it is the directory
  // that was entered on the way down. When it is not (the tree was moved
  // meanwhile), the directory is not searched further: false.
  bool reopen(std::size_t target, std::size_t deepest) {
    constexpr std::size_t kLevelsPerStep = 512;  // well within a path's length limit
    const platform::Directory* from = &*levels_[deepest].handle;
    std::optional<platform::Directory> reached;
    for (std::size_t at = deepest; at > target;) {
      const std::size_t up = std::min(at - target, kLevelsPerStep);
      platform::OpenedDirectory opened =
          with_relief([&] { return platform::open_subdirectory(*from, levels_up(up)); });
      at -= up;
      if (!opened.ok()) return given_up(target, reason_of(opened.error));
      const platform::IdentityResult identity = platform::identity_of(opened.directory);
      if (identity.error != 0) return given_up(target, reason_of(identity.error));
      if (!(identity.identity == levels_[at].identity)) {
        return given_up(target, "the tree under it was moved while it was searched");
      }
      reached = std::move(opened.directory);
      from = &*reached;
    }
    levels_[target].handle = std::move(reached);
    ++held_;
    return true;
  }

  // A directory that cannot be reached again: said so, and nothing more of
  // it is visited.
  bool given_up(std::size_t level, const std::string& reason) {
    visit_.unreadable(path_.substr(0, levels_[level].path_length), reason);
    levels_[level].waiting.clear();
    return false;
  }

  void release(Level& level) {
    if (level.handle) --held_;
    level.handle.reset();
  }

  // Opens (or lists) with `attempt`. When the process has too many files
  // open, the visitor lets go of what it holds and the walk tries again;
  // then the walk lets go of its own handles but the deepest's, for good,
  // and tries once more. A shortage that remains is the answer.
  template <typename Attempt>
  auto with_relief(Attempt attempt) -> decltype(attempt()) {
    auto result = attempt();
    if (!platform::is_process_shortage(error_of(result))) return result;
    if (visit_.relieve) {
      visit_.relieve();
      result = attempt();
      if (!platform::is_process_shortage(error_of(result))) return result;
    }
    hold_fewer();
    return attempt();
  }

  // Closes the handles nearest the top while too many are held; the
  // deepest one always stays.
  void keep_within_limit() {
    for (std::size_t i = 0; held_ > held_limit_ && i + 1 < levels_.size(); ++i) {
      release(levels_[i]);
    }
  }

  const Level* on_the_way(const platform::DirectoryIdentity& identity) const {
    for (const Level& level : levels_) {
      if (level.identity == identity) return &level;
    }
    return nullptr;
  }

  // The subdirectories to visit (not links, none the options leave out),
  // at `depth`; the first in byte order last.
  std::vector<std::string> subdirectories(const platform::DirectoryListing& listing,
                                          std::size_t depth) const {
    std::vector<std::string> names;
    for (const platform::ListedEntry& entry : listing.entries) {
      if (entry.kind == platform::ListedKind::directory && walk_enters(options_, entry.name, depth)) {
        names.push_back(entry.name);
      }
    }
    std::sort(names.begin(), names.end(), std::greater<>());
    return names;
  }

  std::string path_;
  const SearchVisitor& visit_;
  const WalkOptions options_;
  platform::DirectoryIdentity folder_;  // where the walk began
  std::size_t held_limit_;
  std::size_t held_ = 0;  // handles open among the levels
  std::vector<Level> levels_;
};

InstallationSearch::InstallationSearch(const std::string& root, const SearchVisitor& visit,
                                       const WalkOptions& options, std::size_t held_directories)
    : walk_(std::make_unique<Walk>(root, visit, options, held_directories)) {}

InstallationSearch::~InstallationSearch() = default;

void InstallationSearch::run() { walk_->run(); }

void InstallationSearch::hold_fewer() { walk_->hold_fewer(); }

bool counts_as_installation(const platform::Directory& directory,
                            const platform::DirectoryListing& listing) {
  for (const char* name : kInstallationFiles) {
    const platform::ListedEntry* entry = platform::first_match_ignoring_case(listing, name);
    if (entry != nullptr && is_file(directory, *entry)) return true;
  }
  return false;
}

void find_installations(const std::string& root, const SearchVisitor& visit,
                        const WalkOptions& options, std::size_t held_directories) {
  InstallationSearch(root, visit, options, held_directories).run();
}

InstallationsBelow installations_below(const std::string& directory) {
  const platform::OpenedDirectory opened = platform::open_directory(directory);
  if (!opened.ok()) {
    return platform::is_process_shortage(opened.error) ? InstallationsBelow::unknown
                                                       : InstallationsBelow::none;
  }
  // Level by level, nearest first: the paths below the directory still to
  // look into, each with its depth.
  std::deque<std::pair<std::string, std::size_t>> waiting;
  const auto queue_subdirectories = [&](const platform::DirectoryListing& listing,
                                        const std::string& path, std::size_t depth) {
    if (depth >= kHintDepth) return;
    for (const platform::ListedEntry& entry : listing.entries) {
      if (entry.kind == platform::ListedKind::directory) {
        waiting.emplace_back(
            path.empty() ? entry.name : path + platform::kNativeSeparator + entry.name, depth + 1);
      }
    }
  };
  const platform::DirectoryListing top = platform::list_directory(opened.directory);
  if (platform::is_process_shortage(error_of(top))) return InstallationsBelow::unknown;
  queue_subdirectories(top, "", 0);
  for (std::size_t looked = 0; !waiting.empty() && looked < kHintDirectories; ++looked) {
    const auto [path, depth] = std::move(waiting.front());
    waiting.pop_front();
    const platform::OpenedDirectory below = platform::open_subdirectory(opened.directory, path);
    if (platform::is_process_shortage(below.error)) return InstallationsBelow::unknown;
    if (!below.ok()) continue;
    const platform::DirectoryListing listing = platform::list_directory(below.directory);
    if (platform::is_process_shortage(error_of(listing))) return InstallationsBelow::unknown;
    if (counts_as_installation(below.directory, listing)) return InstallationsBelow::some;
    queue_subdirectories(listing, path, depth);
  }
  return InstallationsBelow::none;
}

}  // namespace tools
