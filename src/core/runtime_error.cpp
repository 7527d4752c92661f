/*
 * Gives a record its general code and replaces its description to match.
 */
#include "core/runtime_error.h"

#include "core/error_messages.h"

namespace core {

void RuntimeError::assign_gencode(std::uint16_t code) {
  gencode = code;
  description = general_code_description(code);
}

}  // namespace core
