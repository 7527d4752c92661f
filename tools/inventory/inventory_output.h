// What the inventory shows of one installation: a row of the table for
// people, in the locale's character set, and a line of JSON for scripts,
// its texts in UTF-8.
//
// The JSON object has always the same members, null where there is
// nothing to show:
//   directory     the directory as given or found
//   control_file  the control file read, its name as it is on disk
//   numemp        NUMEMP, the number of companies the installation is for
//   companies     the records of the companies table, deleted ones included
//   company_name  NOMEMP1001, unscrambled
//   copy_id       NVERSAO1
//   disk_number   NO_HD, unscrambled
//   users         NO_US1, unscrambled (null when the control file lacks it)
//   error         why the installation could not be read (null when it was)
#pragma once

#include <string>
#include <vector>

#include "tools/inventory/aligned_table.h"
#include "tools/inventory/installation.h"
#include "tools/shared/shown_text.h"

namespace tools {

// The table's columns.
std::vector<AlignedTable::Column> inventory_columns();

// The cells of one installation's row; a broken installation's row is its
// directory, its control file ("-" when none) and "error: " with the text.
std::vector<std::string> inventory_row(const InstallationInfo& info, TextForm form);

// One line of JSON, without the line break.
std::string inventory_json(const InstallationInfo& info);

}  // namespace tools
