// Arbitrary bytes through the binary UI loader, after the magic: every builder call must come
// from inside the data, and the opens and closes it reports must pair up.
#include <cstring>
#include <vector>

#include "core/log.h"
#include "framework/ui_loader/ui_loader.h"

namespace {

struct counting_builder_t {
  ui_builder_t b;
  int32_t depth;
};

ret_t start(ui_builder_t* b, const widget_desc_t* desc) {
  if (strlen(desc->type) >= sizeof(desc->type)) __builtin_trap();
  ((counting_builder_t*)b)->depth++;
  b->widget = (widget_t*)b;
  return RET_OK;
}

ret_t prop(ui_builder_t* b, const char* name, const char* value) {
  (void)b;
  (void)strlen(name);
  (void)strlen(value);
  return RET_OK;
}

ret_t prop_end(ui_builder_t* b) {
  (void)b;
  return RET_OK;
}

ret_t end(ui_builder_t* b) {
  counting_builder_t* c = (counting_builder_t*)b;
  if (--c->depth < 0 || c->depth >= UI_MAX_DEPTH) __builtin_trap();
  if (c->depth == 0) b->widget = NULL;
  return RET_OK;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  log_set_level(3);
  std::vector<uint8_t> copy = {0x12, 0x12, 0x22, 0x11};
  copy.insert(copy.end(), data, data + size);
  counting_builder_t c{};
  c.b.on_widget_start = start;
  c.b.on_widget_prop = prop;
  c.b.on_widget_prop_end = prop_end;
  c.b.on_widget_end = end;
  ui_loader_load(ui_loader_binary(), copy.data(), (uint32_t)copy.size(), &c.b);
  return 0;
}
