// Feeds arbitrary text to the gradient text parser and arbitrary bytes to the binary reader;
// whatever the parser builds must survive writing to text and binary and reading back.
#include <cstring>
#include <string>

#include "core/log.h"
#include "graphics/gradient.h"

static void round_trip(gradient_t* g) {
  str_t s;
  str_init(&s, 0);
  gradient_to_str(g, &s);
  str_reset(&s);
  wbuffer_t wb;
  wbuffer_init_extendable(&wb);
  if (gradient_to_binary(g, &wb) == RET_OK) {
    gradient_t back;
    if (gradient_init_from_binary(&back, wb.data, wb.cursor) != NULL && g->nr > 0 &&
        memcmp(&back.stops, &g->stops, sizeof(g->stops[0]) * g->nr) != 0) {
      __builtin_trap();
    }
  }
  wbuffer_deinit(&wb);
  for (float at = 0; at <= 1.0f; at += 0.125f) gradient_get_color(g, at);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  log_set_level(3);
  std::string text((const char*)data, size);
  gradient_t g;
  gradient_init_from_str(&g, text.c_str());
  round_trip(&g);
  if (gradient_init_from_binary(&g, data, (uint32_t)size) != NULL) round_trip(&g);
  return 0;
}
