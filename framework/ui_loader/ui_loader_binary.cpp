#include <cstring>

#include "framework/ui_loader/ui_loader.h"

namespace {

uint32_t load_u32(const uint8_t* p) {
  return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

struct cursor_t {
  const uint8_t* data;
  uint32_t size;
  uint32_t at;
};

// The NUL-terminated string at the cursor, or NULL when it does not end inside the data.
const char* read_str(cursor_t* c) {
  if (c->at >= c->size) return NULL;
  const char* s = (const char*)c->data + c->at;
  const void* nul = memchr(s, 0, c->size - c->at);
  if (nul == NULL) return NULL;
  c->at += (uint32_t)((const char*)nul - s) + 1;
  return s;
}

widget_desc_t read_desc(cursor_t* c) {
  widget_desc_t desc;
  const uint8_t* p = c->data + c->at;
  memcpy(desc.type, p, sizeof(desc.type));
  desc.type[sizeof(desc.type) - 1] = '\0';
  desc.x = (int32_t)load_u32(p + 32);
  desc.y = (int32_t)load_u32(p + 36);
  desc.w = (int32_t)load_u32(p + 40);
  desc.h = (int32_t)load_u32(p + 44);
  c->at += sizeof(widget_desc_t);
  return desc;
}

ret_t read_props(cursor_t* c, ui_builder_t* b) {
  for (;;) {
    const char* name = read_str(c);
    return_value_if_fail(name != NULL, RET_BAD_PARAMS);
    if (name[0] == '\0') return RET_OK;
    const char* value = read_str(c);
    return_value_if_fail(value != NULL, RET_BAD_PARAMS);
    ui_builder_on_widget_prop(b, name, value);
  }
}

ret_t binary_load(ui_loader_t* loader, const uint8_t* data, uint32_t size, ui_builder_t* b) {
  (void)loader;
  return_value_if_fail(size >= 4 && load_u32(data) == UI_BINARY_MAGIC, RET_BAD_PARAMS);
  ui_builder_on_start(b);
  cursor_t c = {data, size, 4};
  int32_t depth = 0;
  bool root_closed = false;
  while (c.size - c.at >= sizeof(widget_desc_t)) {
    return_value_if_fail(depth < UI_MAX_DEPTH, RET_BAD_PARAMS);
    widget_desc_t desc = read_desc(&c);
    ui_builder_on_widget_start(b, &desc);
    depth++;
    return_value_if_fail(read_props(&c, b) == RET_OK, RET_BAD_PARAMS);
    ui_builder_on_widget_prop_end(b);
    // A close with no widget open would climb above the caller's parent: it is skipped.
    for (; c.at < c.size && c.data[c.at] == 0; c.at++) {
      if (depth > 0) {
        ui_builder_on_widget_end(b);
        depth--;
      }
    }
    if (b->widget == NULL) {
      root_closed = true;
      break;
    }
  }
  // Bytes too few for a record while records are still read: the data was cut short.
  return_value_if_fail(root_closed || c.at == c.size, RET_BAD_PARAMS);
  ui_builder_on_end(b);
  return RET_OK;
}

ui_loader_t s_binary_loader = {binary_load};

}  // namespace

ui_loader_t* ui_loader_binary(void) {
  return &s_binary_loader;
}
