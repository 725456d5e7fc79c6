#pragma once
// The text edit engine's layout written out as one line of text: two layouts that print the
// same have the same rows, visual lines, caret and scroll offsets, and a failure shows where
// they part.
#include <string>

#include "framework/text_edit/text_edit.h"

inline std::string text_edit_dump(const text_edit_t* te) {
  std::string out;
  auto add = [&](const char* name, int64_t n) { out += name + std::to_string(n) + " "; };
  const rows_t* rows = te->rows;
  add("rows ", rows->size);
  for (uint32_t r = 0; r < rows->size; r++) {
    const text_row_t* row = &rows->row[r];
    add("| len ", row->length);
    add("lines ", row->line_count);
    for (uint32_t j = 0; j < row->line_count && j < row->info.size; j++) {
      const text_line_t* line = (const text_line_t*)row->info.elms[j];
      out += "[" + std::to_string(line->offset) + "+" + std::to_string(line->length) + " w" +
             std::to_string(line->width) + " x" + std::to_string(line->x) + "] ";
    }
  }
  const text_edit_metrics_t* m = &te->metrics;
  add("|| caret ", te->caret.x);
  add(",", te->caret.y);
  add("caret_line ", te->caret_line);
  add("last_line ", te->last_line);
  add("last_row ", te->last_row);
  add("ox ", m->ox);
  add("oy ", m->oy);
  add("virtual_w ", m->virtual_w);
  add("virtual_h ", m->virtual_h);
  add("line_height ", te->line_height);
  return out;
}
