// Failures on purpose, for the tests' build only (QM_FAULTS): like a test
// allocator that fails the next allocation, the file layer can be told to
// make the n-th call of one operation fail with a chosen error, so that
// every path through a failed system call can be run.
//
// The plan is read once, from the environment of the process:
//   QM_FAULT=operation:n:error    the n-th call (from 1) of the operation
//                                 fails; error is EIO, ENOSPC, EACCES,
//                                 EPERM, EEXIST, EINVAL, EINTR, ENOMEM or
//                                 "short" (a read or write that moves
//                                 only part of what was asked); or the
//                                 process gets a signal there instead
//                                 (SIGTERM, SIGHUP, SIGINT, SIGQUIT,
//                                 SIGKILL), as if one came from outside;
//                                 SIGSTOP stops it there until a test
//                                 that acts meanwhile lets it go on
//   QM_FAULT_TRACE=path           every call is appended to the file as a
//                                 line "operation n"
// The operations are the names of system_calls.h ("open", "read", ...).
//
// The plan and the counters are process-wide: like the allocator's, they
// stand beside the runtime rather than in it, and exist only in this build.
#pragma once

#include <cstddef>

namespace platform::faults {

// What the current call of `operation` is to do.
struct Decision {
  int error = 0;       // errno to fail with; 0: go ahead
  bool short_transfer = false;
  int signal = 0;      // raised before the call is made
};

#ifdef QM_FAULTS
Decision next_call(const char* operation);
// Replaces the plan, for tests within one process: the n-th call of the
// operation from now on fails with the error named as in QM_FAULT; every
// count starts again.
void plan_failure(const char* operation, unsigned long call, const char* error);
#else
inline Decision next_call(const char*) { return {}; }
#endif

}  // namespace platform::faults
