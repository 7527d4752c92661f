// Name masks: which variables a memory-variable file operation takes.
//
// A mask is a name with the wildcards "*" (any run of characters) and "?"
// (at most one character), turned into a case-insensitive regular
// expression between two word boundaries and searched for anywhere in a
// name. A mask that begins with "*" takes every name.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace variables {

class NameMask {
 public:
  // Converts and compiles the mask; compiled() tells whether it compiled.
  explicit NameMask(std::string_view mask);

  // The regular expression a mask becomes: "(?i)\b", then per character "*"
  // as ".*" (after "[^ ]" when it is the first), "." as "\.", "?" as ".?",
  // any other character as it is, then "\b".
  static std::string pattern_for(std::string_view mask);

  bool compiled() const { return code_ != nullptr; }
  const std::string& pattern() const { return pattern_; }

  // Whether the record of this name is taken: it matches and `include` is
  // true, or it does not match and `include` is false.
  bool selects(std::string_view name, bool include) const;

 private:
  bool matches(std::string_view name) const;

  struct CodeDeleter {
    void operator()(void* code) const;
  };
  struct MatchDataDeleter {
    void operator()(void* data) const;
  };

  bool takes_every_name_;
  std::string pattern_;
  std::unique_ptr<void, CodeDeleter> code_;
  std::unique_ptr<void, MatchDataDeleter> match_data_;
};

}  // namespace variables
