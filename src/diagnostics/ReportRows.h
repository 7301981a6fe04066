// How a line of the diagnostics report becomes rows of the dialog's list.
#pragma once

#include <cstddef>
#include <string_view>

// Calls row(piece) for each row that line gives, in order: the text before the first CR LF,
// the text between separators, and the remainder after the last one, which is always a row,
// even when empty (so the empty line gives one empty row). A lone CR or LF stays in its row.
template <typename Row>
void ForEachReportRow(std::string_view line, Row&& row) {
  std::size_t start = 0;
  for (std::size_t end; (end = line.find("\r\n", start)) != std::string_view::npos; start = end + 2)
    row(line.substr(start, end - start));
  row(line.substr(start));
}
