// What the inventory shows of one installation, in each of its output
// formats: a row of the aligned table for people; a line of tab- or
// comma-separated values, after one line of headings; a line of JSON, its
// texts in UTF-8. Every format takes its fields, in their order, from the
// one list of them (inventory_fields); the table and the separated values
// show a missing one as an empty cell, JSON as null.
//
// The table leaves out a column marked only_when_used when no row has
// something in it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/inventory/aligned_table.h"
#include "tools/inventory/installation.h"
#include "tools/shared/shown_text.h"

namespace tools {

enum class OutputFormat { table, tsv, csv, json };

// The format of a --format value: "table", "tsv", "csv" or "json".
std::optional<OutputFormat> output_format_named(std::string_view name);

// The table's columns.
std::vector<AlignedTable::Column> inventory_columns();

// The cells of one installation's row.
std::vector<std::string> inventory_row(const InstallationInfo& info, TextEncoding encoding);

// The line of headings of the tsv and csv formats: the fields' names.
std::string inventory_headings(OutputFormat format);

// One installation's line in the tsv, csv or json format, without the
// line break; `encoding` tells how texts are shown (JSON is always UTF-8).
// The comma-separated values carry every byte as it is, but on a terminal,
// where controls are escaped as in the table; a text that a spreadsheet
// would take for a formula begins with "'" (spreadsheet_text).
std::string inventory_line(const InstallationInfo& info, OutputFormat format,
                           TextEncoding encoding, bool to_terminal = false);

}  // namespace tools
