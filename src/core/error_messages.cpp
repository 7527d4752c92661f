/*
 * Holds the message texts in one fixed table and hands them out by position. General codes reach
 * it through an offset added to the code, so general code 20 reads entry 58, "Create error". The
 * order of the entries is therefore part of the contract: inserting or removing one shifts the
 * texts after it away from their codes, and the offsets in the header must move with them.
 */
#include "core/error_messages.h"

#include <array>

namespace core {
namespace {

// Entries 0..37 (language name, month and day names and the like) are not
// used by this program. Entries 38..89 describe general codes 0..51;
// entry 90 is the unrecoverable-error title and 91..115 the texts of the
// unrecoverable codes 9001..9025.
constexpr std::array<const char*, kErrorMessageCount> kEnglish = {
    "EN", "English", "January", "February", "March", "April", "May", "June",
    "July", "August", "September", "October", "November", "December",
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
    "Saturday", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "", "",
    // 38: general codes 0..51
    "Unknown error", "Argument error", "Bound error", "String overflow",
    "Numeric overflow", "Zero divisor", "Numeric error", "Syntax error",
    "Operation too complex", "", "", "Memory low", "Undefined function",
    "No exported method", "Variable does not exist", "Alias does not exist",
    "No exported variable", "Illegal characters in alias",
    "Alias already in use", "", "Create error", "Open error", "Close error",
    "Read error", "Write error", "Print error", "", "", "", "",
    "Operation not supported", "Limit exceeded", "Corruption detected",
    "Data type error", "Data width error", "Workarea not in use",
    "Workarea not indexed", "Exclusive required", "Lock required",
    "Write not allowed", "Append lock failed", "Lock Failure", "", "", "", "",
    "array access", "array assign", "array dimension", "not an array",
    "conditional", "Invalid self",
    // 90: title of unrecoverable errors
    "Unrecoverable error %lu: ",
    // 91..115: unrecoverable codes 9001..9025
    "Error recovery failure",
    "No error handler is set for this error",
    "Too many recursive error handler calls",
    "A table driver is invalid or failed to load",
    "Invalid method type from %s",
    "The memory allocator cannot allocate memory",
    "The memory allocator was asked to resize a null block",
    "The memory allocator was asked to resize a block it does not own",
    "The memory allocator cannot resize a block",
    "The memory allocator was asked to free a block it does not own",
    "The memory allocator was asked to free a null block",
    "Can't locate the starting procedure: '%s'",
    "No starting procedure",
    "Unsupported VM opcode",
    "Symbol item expected from %s",
    "Invalid symbol type for self from %s",
    "Codeblock expected from %s",
    "Incorrect item type on the stack trying to pop from %s",
    "Stack underflow",
    "An item was going to be copied to itself from %s",
    "Invalid symbol item passed as memvar %s",
    "Memory buffer overflow",
    "The memory allocator was asked for zero bytes",
    "The memory allocator was asked to resize to zero bytes",
    "The memory allocator was asked to allocate zero bytes by its second entry",
    // 116..118
    "", "", ""};

}  // namespace

// Texts come back exactly as stored, so those with %s or %lu still need their values filled in by
// the caller. Unrecoverable code 9001 is read as entry 9001 - 8910 = 91.
std::string error_message_entry(int n) {
  // The array's own indexing makes no range check, so this test is what keeps a stray number
  // inside the table.
  if (n < 0 || n >= kErrorMessageCount) return {};
  // Building a string needs a non-null pointer. Unused positions therefore hold "" and the list
  // must fill the whole array, because missing initializers would be null.
  return kEnglish[static_cast<std::size_t>(n)];
}

std::string general_code_description(int general_code) {
  // Tested before the offset is added, since a negative code could otherwise land on a valid but
  // unrelated entry: -37 would give entry 1, "English".
  if (general_code < 0) return {};
  // Codes above 51 are not turned away here: 52 would read entry 90, the title of unrecoverable
  // errors.
  return error_message_entry(general_code + kGeneralCodeOffset);
}

}  // namespace core
