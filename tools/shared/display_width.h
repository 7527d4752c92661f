// How much of a terminal's line a text in UTF-8 takes: it is read as the
// characters a reader sees (grapheme clusters: a letter with its combining
// marks, a syllable of an Indic script, an emoji sequence), never cut in
// two, each taking the cells a terminal gives its characters: two for the
// wide characters of East Asian scripts and for emoji, none for a mark
// that combines with the one before, one for the others.
#pragma once

#include <cstddef>
#include <string_view>

namespace tools {

// One cluster: its length in bytes and the cells it takes.
struct Cluster {
  std::size_t length;
  std::size_t cells;
};

// The cluster that starts at `at` (< utf8.size()). A byte that begins no
// well-formed character is a cluster of its own, one cell wide.
Cluster cluster_at(std::string_view utf8, std::size_t at);

}  // namespace tools
