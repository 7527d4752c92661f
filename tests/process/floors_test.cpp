// The floors of src/ and the rooms of tools/ hold only when no file
// includes what stands above its own or beside it: every library shares the
// include roots, so the compiler alone would let an upward include of a
// header through. What each may include is what its library links, and the
// table below is held against the link lines of CMakeLists.txt; the rooms
// of tools/ share one library, so their order among themselves is kept in
// the table alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace process {
namespace {

namespace fs = std::filesystem;
using Places = std::set<std::string>;

// Places are folders relative to the source root: "src/core",
// "tools/inventory"; "src" and "tools" alone are the files at their top
// (the two mains and the companion's command).
const Places kFloors = {"src/platform", "src/core",   "src/values",  "src/variables",
                        "src/console",  "src/tables", "src/steps",   "src/errors",
                        "src/process",  "src/report", "src"};
const Places kRooms = {"tools/table_writer", "tools/shared",    "tools/companies",
                       "tools/control",      "tools/inventory", "tools"};

Places joined(Places a, const Places& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// What each place may include, itself and everything below it. The floors
// are as the libraries link them; the rooms of tools/ take the floors as the
// companion's library links them, the table writer only those of its own
// library, and one another as the commands use them.
const std::map<std::string, Places>& reachable() {
  static const std::map<std::string, Places> places = [] {
    std::map<std::string, Places> p;
    p["src/platform"] = {"src/platform"};
    p["src/core"] = joined(p["src/platform"], {"src/core"});
    p["src/values"] = joined(p["src/core"], {"src/values"});
    p["src/variables"] = joined(p["src/values"], {"src/variables"});
    p["src/console"] = joined(p["src/values"], {"src/console"});
    p["src/tables"] = joined(p["src/variables"], {"src/tables"});
    p["src/steps"] = joined(p["src/tables"], {"src/steps"});
    p["src/errors"] = joined(joined(p["src/console"], p["src/tables"]), {"src/errors"});
    p["src/process"] = joined(p["src/errors"], {"src/process"});
    p["src/report"] = joined(joined(p["src/process"], p["src/steps"]), {"src/report"});
    p["src"] = joined(p["src/report"], {"src"});
    p["tools/table_writer"] = joined(p["src/tables"], {"tools/table_writer"});
    p["tools/shared"] = joined(joined(p["src/errors"], p["src/steps"]), {"tools/shared"});
    p["tools/companies"] =
        joined(joined(p["tools/shared"], p["tools/table_writer"]), {"tools/companies"});
    p["tools/control"] = joined(p["tools/shared"], {"tools/control"});
    p["tools/inventory"] = joined(p["tools/shared"], {"tools/inventory"});
    p["tools"] = joined(joined(joined(p["tools/companies"], p["tools/control"]),
                               p["tools/inventory"]),
                        {"tools"});
    return p;
  }();
  return places;
}

// The place a file of the tree belongs to: its floor or room, whatever
// folder below that it stands in; nothing for a folder the table lacks.
std::optional<std::string> place_of(const fs::path& relative) {
  std::vector<std::string> parts;
  for (const fs::path& part : relative) parts.push_back(part.string());
  if (parts.size() == 2) return parts[0];
  const std::string place = parts[0] + "/" + parts[1];
  if (reachable().count(place) == 1) return place;
  return std::nullopt;
}

// The place an include names, "platform/file.h" being src/platform and
// "tools/shared/shown_text.h" tools/shared; nothing for the headers of the
// system and the libraries.
std::optional<std::string> included_place(const std::string& target) {
  const auto slash = target.find('/');
  if (slash == std::string::npos) return std::nullopt;
  const std::string first = target.substr(0, slash);
  if (first == "tools") {
    const auto second = target.find('/', slash + 1);
    if (second == std::string::npos) return "tools";
    const std::string room = target.substr(0, second);
    return kRooms.count(room) == 1 ? room : "tools/?" + room;
  }
  if (kFloors.count("src/" + first) == 1) return "src/" + first;
  return std::nullopt;
}

// Every include line of a file, in either form and however indented.
std::vector<std::string> included_files(const fs::path& file) {
  static const std::regex include(R"(^\s*#\s*include\s*["<]([^">]+)[">])");
  std::ifstream in(file);
  std::vector<std::string> targets;
  std::smatch match;
  for (std::string line; std::getline(in, line);) {
    if (std::regex_search(line, match, include)) targets.push_back(match[1]);
  }
  return targets;
}

// The qm_ libraries each library of CMakeLists.txt links, directly.
std::map<std::string, Places> cmake_links() {
  std::ifstream in(fs::path(QM_SOURCE_DIR) / "CMakeLists.txt");
  std::stringstream text;
  text << in.rdbuf();
  const std::string cmake = text.str();
  static const std::regex call(R"(\b(qm_layer|target_link_libraries)\(([^)]*)\))");
  static const std::regex word(R"([A-Za-z0-9_:${}.-]+)");
  std::map<std::string, Places> links;
  for (std::sregex_iterator it(cmake.begin(), cmake.end(), call), end; it != end; ++it) {
    const std::string arguments = (*it)[2];
    std::vector<std::string> words;
    for (std::sregex_iterator w(arguments.begin(), arguments.end(), word), e; w != e; ++w) {
      words.push_back(w->str());
    }
    if (words.empty()) continue;
    const std::string target = (*it)[1] == "qm_layer" ? "qm_" + words[0] : words[0];
    for (std::size_t i = 1; i < words.size(); ++i) {
      if (words[i].rfind("qm_", 0) == 0) links[target].insert(words[i]);
    }
    links[target];
  }
  return links;
}

Places linked_closure(const std::map<std::string, Places>& links, const std::string& target) {
  Places seen{target};
  std::vector<std::string> waiting{target};
  while (!waiting.empty()) {
    const std::string next = waiting.back();
    waiting.pop_back();
    const auto found = links.find(next);
    if (found == links.end()) continue;
    for (const std::string& linked : found->second) {
      if (seen.insert(linked).second) waiting.push_back(linked);
    }
  }
  return seen;
}

// The floors of src/ a place may include, as library names.
Places floor_libraries(const Places& places) {
  Places libraries;
  for (const std::string& place : places) {
    if (place.rfind("src/", 0) == 0) libraries.insert("qm_" + place.substr(4));
  }
  return libraries;
}

TEST(Floors, WhatEachPlaceMayIncludeIsWhatItsLibraryLinks) {
  const std::map<std::string, Places> links = cmake_links();
  const std::map<std::string, std::string> library_of = {
      {"src", "quillmark"},
      {"tools/table_writer", "qm_table_writer"},
      {"tools/shared", "qm_tools"},
      {"tools/companies", "qm_tools"},
      {"tools/control", "qm_tools"},
      {"tools/inventory", "qm_tools"},
      {"tools", "qm_tools"}};
  for (const auto& [place, may_include] : reachable()) {
    const auto named = library_of.find(place);
    const std::string library =
        named != library_of.end() ? named->second : "qm_" + place.substr(4);
    ASSERT_EQ(links.count(library), 1u) << library << " is not in CMakeLists.txt";
    Places linked_floors;
    for (const std::string& linked : linked_closure(links, library)) {
      if (linked.rfind("qm_", 0) == 0 && kFloors.count("src/" + linked.substr(3)) == 1) {
        linked_floors.insert(linked);
      }
    }
    EXPECT_EQ(floor_libraries(may_include), linked_floors) << place;
  }
}

TEST(Floors, TheRoomsOfToolsStandInOneOrderWithoutACycle) {
  for (const auto& [place, may_include] : reachable()) {
    EXPECT_EQ(may_include.count(place), 1u) << place;
    for (const std::string& below : may_include) {
      if (below == place) continue;
      ASSERT_EQ(reachable().count(below), 1u) << below;
      const Places& further = reachable().at(below);
      EXPECT_EQ(further.count(place), 0u) << place << " and " << below << " include each other";
      for (const std::string& step : further) {
        EXPECT_EQ(may_include.count(step), 1u)
            << place << " reaches " << step << " through " << below;
      }
    }
  }
  // The table writer stands on the tables alone, below every other room.
  for (const std::string& room : reachable().at("tools/table_writer")) {
    EXPECT_TRUE(room.rfind("src/", 0) == 0 || room == "tools/table_writer") << room;
  }
}

TEST(Floors, NoFileIncludesAPlaceAboveOrBesideItsOwn) {
  const fs::path root(QM_SOURCE_DIR);
  std::size_t files = 0;
  std::set<std::string> places_seen;
  for (const char* tree : {"src", "tools"}) {
    ASSERT_TRUE(fs::is_directory(root / tree)) << tree;
    for (const auto& entry : fs::recursive_directory_iterator(root / tree)) {
      if (!entry.is_regular_file()) continue;
      const fs::path relative = fs::relative(entry.path(), root);
      const std::optional<std::string> place = place_of(relative);
      if (!place) {
        ADD_FAILURE() << relative.string() << " stands in no floor or room";
        continue;
      }
      ++files;
      places_seen.insert(*place);
      const Places& may_include = reachable().at(*place);
      for (const std::string& target : included_files(entry.path())) {
        const std::optional<std::string> included = included_place(target);
        if (included && may_include.count(*included) == 0) {
          ADD_FAILURE() << relative.string() << " includes " << target;
        }
      }
    }
  }
  EXPECT_GT(files, 100u);
  for (const auto& [place, may_include] : reachable()) {
    EXPECT_EQ(places_seen.count(place), 1u) << place << " holds no file";
  }
}

}  // namespace
}  // namespace process
