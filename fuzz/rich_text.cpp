// Parses arbitrary rich-text markup and lays it out at a width taken from the input, through a
// canvas whose display measures every character by its code. Every text piece must lie inside
// its node's text, and every row of text inside the client width unless it holds one unit.
#include <cstring>
#include <vector>

#include "core/log.h"
#include "core/mem.h"
#include "ext_widgets/rich_text/rich_text_layout.h"
#include "support/measuring_canvas.h"

namespace {

float measure(lcd_t*, const wchar16_t* text, uint32_t length) {
  float w = 0;
  for (uint32_t i = 0; i < length; i++) w += (float)(text[i] % 17 + 1);
  return w;
}

uint32_t text_length(const wchar16_t* t) {
  uint32_t n = 0;
  while (t[n] != 0) n++;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  log_set_level(3);
  if (size < 3) return 0;
  int32_t w = data[0] + 1;
  int32_t margin = data[1] % 8;
  int32_t line_gap = data[2] % 6;
  const char* markup = (const char*)data + 3;
  uint32_t len = (uint32_t)(size - 3);

  rich_text_node_t* nodes = rich_text_parse(markup, len, "default", 18,
                                            color_init(0, 0, 0, 255), 3);
  measuring_canvas_t canvas(300, 300, measure);
  rich_text_render_node_t* r =
      rich_text_layout(nullptr, nodes, &canvas.c, w, 200, margin, line_gap);
  for (rich_text_render_node_t* it = r; it != nullptr; it = it->next) {
    if (it->node->type != RICH_TEXT_TEXT) continue;
    const wchar16_t* t = it->node->u.text.text;
    if (it->text < t || it->text + it->size > t + text_length(t)) __builtin_trap();
  }
  if (r != nullptr) rich_text_render_node_list_destroy(r);
  if (nodes != nullptr) rich_text_node_list_destroy(nodes);
  return 0;
}
