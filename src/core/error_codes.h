// The codes every floor shares: the general codes of a RuntimeError, its
// severities, and the codes of the unrecoverable stops.
//
// A general code says what kind of failure a record describes, whatever
// subsystem raised it; its description is entry code + kGeneralCodeOffset of
// the message table (general_code_description). The codes without a
// description (9, 10, 19, 26..29, 42..45) are not used. The subsystem codes
// that say where a failure arose belong to each floor, in its own
// subsystem_codes.h.
#pragma once

#include <cstdint>

namespace core {

constexpr std::uint16_t kUnknownError = 0;
constexpr std::uint16_t kArgumentError = 1;
constexpr std::uint16_t kBoundError = 2;
constexpr std::uint16_t kStringOverflow = 3;
constexpr std::uint16_t kNumericOverflow = 4;
constexpr std::uint16_t kZeroDivisor = 5;
constexpr std::uint16_t kNumericError = 6;
constexpr std::uint16_t kSyntaxError = 7;
constexpr std::uint16_t kOperationTooComplex = 8;
constexpr std::uint16_t kMemoryLow = 11;
constexpr std::uint16_t kUndefinedFunction = 12;
constexpr std::uint16_t kNoExportedMethod = 13;
constexpr std::uint16_t kVariableDoesNotExist = 14;
constexpr std::uint16_t kAliasDoesNotExist = 15;
constexpr std::uint16_t kNoExportedVariable = 16;
constexpr std::uint16_t kIllegalAlias = 17;
constexpr std::uint16_t kAliasInUse = 18;
constexpr std::uint16_t kCreateError = 20;
constexpr std::uint16_t kOpenError = 21;
constexpr std::uint16_t kCloseError = 22;
constexpr std::uint16_t kReadError = 23;
constexpr std::uint16_t kWriteError = 24;
constexpr std::uint16_t kPrintError = 25;
constexpr std::uint16_t kNotSupported = 30;
constexpr std::uint16_t kLimitExceeded = 31;
constexpr std::uint16_t kCorruption = 32;
constexpr std::uint16_t kDataTypeError = 33;
constexpr std::uint16_t kDataWidthError = 34;
constexpr std::uint16_t kWorkareaNotInUse = 35;
constexpr std::uint16_t kWorkareaNotIndexed = 36;
constexpr std::uint16_t kExclusiveRequired = 37;
constexpr std::uint16_t kLockRequired = 38;
constexpr std::uint16_t kWriteNotAllowed = 39;
constexpr std::uint16_t kAppendLockFailed = 40;
constexpr std::uint16_t kLockFailure = 41;
constexpr std::uint16_t kArrayAccess = 46;
constexpr std::uint16_t kArrayAssign = 47;
constexpr std::uint16_t kArrayDimension = 48;
constexpr std::uint16_t kNotAnArray = 49;
constexpr std::uint16_t kConditional = 50;
constexpr std::uint16_t kInvalidSelf = 51;

// A warning lets the program go on; anything above it is an error.
constexpr std::uint16_t kSeverityWarning = 1;
constexpr std::uint16_t kSeverityError = 2;

// The unrecoverable stops the message table describes run from 9001 to
// 9025 (entry code - kUnrecoverableCodeOffset); these are the ones raised.
constexpr int kFirstDescribedStop = 9001;
constexpr int kLastDescribedStop = 9025;
constexpr int kErrorRecoveryFailure = 9001;
constexpr int kNoErrorHandler = 9002;
constexpr int kTooManyHandlerCalls = 9003;
constexpr int kDriverNotRegistered = 9004;
constexpr int kMemoryExhausted = 9006;
constexpr int kZeroSizeAllocation = 9023;

// The stops of a console that cannot be set up, outside the described
// range: no console to take (or no driver), and a driver that took one
// but cannot work it.
constexpr int kConsoleFailure = 10001;
constexpr int kScreenDriverFailure = 6001;

}  // namespace core
