// The report's steps, written once: the files it looks for, the control
// variables it reads, the labels it prints before them, the offsets it
// unscrambles them with, the source line of every step and the activation
// of every service it calls.
//
// What the steps show goes to a sink. The report's sink prints it on the
// console; the companion's inventory collects it, so that it gives for an
// installation what the report would show, from the same reads in the same
// order (a field of the companies table shadows a control variable or the
// counter just as it does in the report).
#pragma once

#include <optional>
#include <string_view>

#include "core/value.h"
#include "steps/descramble.h"
#include "steps/report_module.h"
#include "tables/table_runtime.h"

namespace steps {

// The control files, in the order they are looked for.
inline constexpr const char* kControlFiles[] = {"CONTROLE.OVL", "CONTROLE.IC"};
// The companies table: the name tested for and the name opened.
inline constexpr const char* kTableTested = "FIRMAS.DAT";
inline constexpr const char* kTableOpened = "firmas.dat";
// The counter of the companies table's records.
inline constexpr const char* kCounterName = "XCOD";

// What a printed text shows.
enum class Shown {
  blank,               // a blank line, or the empty one
  no_control_file,     // neither control file found; the report ends
  numemp,              // the number of companies set up
  companies,           // the records of the companies table, deleted ones too
  no_companies_table,  // the companies table not found; the report goes on
  company_name,
  copy_id,
  disk_number,
  users_label,         // the label of the users, alone on its row
  users,               // the number of users, after its label
};

// A control variable the report reads and prints after its label.
struct ControlValue {
  Shown shown;
  const char* name;
  const char* label;
  std::optional<OffsetPair> scrambled;  // the offsets it is stored with
};

inline constexpr ControlValue kNumemp{Shown::numemp, "NUMEMP", "Numero de Empresas:", {}};
inline constexpr ControlValue kCompanyName{Shown::company_name, "NOMEMP1001", "Empresa:",
                                           kNameOffsets};
inline constexpr ControlValue kCopyId{Shown::copy_id, "NVERSAO1", "Copia: ", {}};
inline constexpr ControlValue kDiskNumber{Shown::disk_number, "NO_HD", "Numero do HD:",
                                          kNumberOffsets};
inline constexpr ControlValue kUsers{Shown::users, "NO_US1", "Numero de Uus\xA0rio:",
                                     kNumberOffsets};
// Every control variable the report reads, in the order it reads them.
inline constexpr ControlValue kControlValues[] = {kNumemp, kCompanyName, kCopyId, kDiskNumber,
                                                  kUsers};

// One text the steps print.
struct Printed {
  Shown shown;
  const core::Value& text;   // the whole text printed
  const core::Value& value;  // the value shown in it (the count: XCOD); nil for the others
  bool new_row;              // printed on a new row (else at the cursor)
};

class ControlSink {
 public:
  virtual ~ControlSink() = default;

  // The screen cleared and the cursor at its top left corner.
  virtual void clear_screen() = 0;
  // A text printed; called inside the activation of the printing service.
  virtual void print(const Printed& printed) = 0;

  // What the steps that follow are about, for a sink that names it when
  // they fail: the control file `name` (as the steps write it) restored,
  // the companies table counted, the control variable `name` read.
  virtual void restoring(const char* name) { (void)name; }
  virtual void counting() {}
  virtual void reading(const char* name) { (void)name; }
};

// Runs the steps on the table runtime's services (the core, the variable
// store and the work areas, wired to each other), in the entry
// procedure's activation, which the caller has opened. A failure raises
// through the runtime's error launcher as any service's does; neither
// control file ends the steps with a quit request.
void run_control_steps(tables::TableRuntime& runtime, ControlSink& sink);

}  // namespace steps
