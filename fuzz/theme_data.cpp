// Arbitrary bytes as binary style data: a theme made over them must answer every lookup and
// every reader of every entry without reading past the data.
#include <cstring>
#include <vector>

#include "core/log.h"
#include "framework/style/theme.h"
#include "framework/style/theme_default.h"
#include "graphics/gradient.h"

static ret_t read_all(void* ctx, const char* type, const char* name, const char* state,
                      const uint8_t* block) {
  theme_t* t = (theme_t*)ctx;
  if (theme_find_style(t, type, name, state) == NULL) __builtin_trap();
  gradient_t g;
  const char* names[] = {"bg_color", "margin", "font_name", "x", ""};
  for (const char* n : names) {
    style_data_get_int(block, n, 0);
    style_data_get_uint(block, n, 0);
    const char* s = style_data_get_str(block, n, "");
    (void)strlen(s);
    style_data_get_gradient(block, n, &g);
  }
  return RET_OK;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  log_set_level(3);
  // An exact-size copy, so that any read past the end is caught.
  std::vector<uint8_t> copy(data, data + size);
  theme_t* t = theme_default_create_ex(copy.data(), (uint32_t)size, false);
  if (t != NULL) {
    theme_foreach(t, read_all, t);
    theme_destroy(t);
  }
  return 0;
}
