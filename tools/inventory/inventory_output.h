// What the inventory shows of one installation, in each of its forms: a
// row of the aligned table for people; a line of tab- or comma-separated
// values, after one line of headings; a line of JSON, its texts in UTF-8.
//
// Every form has the same fields, in this order; the table and the
// separated values show a missing one as an empty cell, JSON as null:
//   directory     text     the directory as given or found
//   control_file  text     the control file read, its name as it is on disk
//   numemp        text     NUMEMP, the number of companies the installation is for
//   companies     integer  the records of the companies table, deleted ones included
//   company_name  text     NOMEMP1001, unscrambled
//   copy_id       text     NVERSAO1
//   disk_number   text     NO_HD, unscrambled
//   users         text     NO_US1, unscrambled (missing when the control file lacks it)
//   report_fails  text     why the report stops where the inventory reads on: the
//                          companies table cannot be opened for writing (missing when
//                          it can, or when the reading did not get to the table)
//   error         text     why the installation could not be read (missing when it was)
// The fields from numemp to users are missing too when it could not be.
// The table leaves out its REPORT FAILS column when no row has one; on a
// broken installation's row, it follows the error.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/inventory/aligned_table.h"
#include "tools/inventory/installation.h"
#include "tools/shared/shown_text.h"

namespace tools {

enum class InventoryForm { table, tsv, csv, json };

// The form of a --format value: "table", "tsv", "csv" or "json".
std::optional<InventoryForm> inventory_form_named(std::string_view name);

// The table's columns.
std::vector<AlignedTable::Column> inventory_columns();

// The cells of one installation's row; a broken installation's row is its
// directory, its control file ("-" when none) and "error: " with the text
// (and where the report fails, when it does).
std::vector<std::string> inventory_row(const InstallationInfo& info, TextForm form);

// The line of headings of the tsv and csv forms: the fields' names.
std::string inventory_headings(InventoryForm form);

// One installation's line in the tsv, csv or json form, without the line
// break; `form` tells how texts are shown (JSON is always UTF-8).
std::string inventory_line(const InstallationInfo& info, InventoryForm shape, TextForm form);

}  // namespace tools
