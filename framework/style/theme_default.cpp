/*
 * Reads the compact binary theme. check_data walks the header, every 100-byte entry and every item
 * block once, and a theme is made only over data that passes. After that, lookups and the
 * style_data readers walk the data in place without bounds checks, relying on that single pass.
 * Each item is a 4-byte head (type byte, name-length byte, 16-bit value size) followed by the name
 * and then the value.
 */
#include "framework/style/theme_default.h"

#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "core/mem.h"
#include "framework/style/theme.h"
#include "graphics/gradient.h"

namespace {

uint32_t load_u32(const uint8_t* p) {
  // Numbers in the data are little-endian: the bytes 01 02 03 04 read as 0x04030201.
  return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

struct item_head_t {
  uint8_t type;
  uint32_t name_len;  // the name field, NUL included
  uint32_t value_size;
};

item_head_t item_head(const uint8_t* item) {
  uint32_t head = load_u32(item);
  // A head of 0x00080B03 gives type 0x03, name_len 0x0B (11 bytes with the NUL) and value_size 8.
  return {(uint8_t)(head & 0xff), (head >> 8) & 0xff, head >> 16};
}

bool field_is_terminated(const uint8_t* field, uint32_t len) {
  // A zero length counts as unterminated, so an empty field is refused.
  return len > 0 && memchr(field, 0, len) != NULL;
}

// Names the first fault of one item block, NULL when every item lies inside the data.
const char* check_block(const uint8_t* data, uint32_t size, uint32_t offset) {
  if (offset < THEME_HEADER_SIZE || (uint64_t)offset + 4 > size) return "item block offset";
  uint32_t count = load_u32(data + offset);
  // Positions are 64-bit so that offset plus sizes cannot wrap around 32 bits and slip past the
  // size test.
  uint64_t at = (uint64_t)offset + 4;
  for (uint32_t i = 0; i < count; i++) {
    if (at + 4 > size) return "item count";
    item_head_t h = item_head(data + at);
    const uint8_t* name = data + at + 4;
    uint64_t value_at = at + 4 + h.name_len;
    if (value_at + h.value_size > size) return "item size";
    // The name's NUL is searched only after the size check has shown that all name_len bytes lie
    // inside the data.
    if (!field_is_terminated(name, h.name_len)) return "item name";
    const uint8_t* value = data + value_at;
    bool fixed = h.type == VALUE_TYPE_INT32 || h.type == VALUE_TYPE_UINT32;
    // Numbers are read as 4 bytes, so a shorter value would make the readers read past the item.
    if (fixed && h.value_size < 4) return "item value size";
    if (h.type == VALUE_TYPE_STRING && !field_is_terminated(value, h.value_size)) {
      return "item text";
    }
    // Items follow each other directly; the next head starts right after this value.
    at = value_at + h.value_size;
  }
  return NULL;
}

const char* check_data(const uint8_t* data, uint32_t size) {
  if (data == NULL || size < THEME_HEADER_SIZE) return "truncated header";
  if (load_u32(data) != THEME_MAGIC) return "wrong magic";
  uint32_t n = load_u32(data + 8);
  // For example, 3 entries need 12 + 3 * 100 = 312 bytes; the 64-bit product keeps a huge count
  // from wrapping.
  if (THEME_HEADER_SIZE + (uint64_t)n * THEME_ENTRY_SIZE > size) return "entry count";
  for (uint32_t i = 0; i < n; i++) {
    const uint8_t* entry = data + THEME_HEADER_SIZE + i * THEME_ENTRY_SIZE;
    // f takes 4, 36 and 68: the state, style name and widget type fields that follow the 4-byte
    // block offset.
    for (uint32_t f = 4; f < THEME_ENTRY_SIZE; f += THEME_NAME_FIELD) {
      if (!field_is_terminated(entry + f, THEME_NAME_FIELD)) return "entry name";
    }
    const char* fault = check_block(data, size, load_u32(entry));
    if (fault != NULL) return fault;
  }
  return NULL;
}

// These offsets match the entry layout the XML compiler writes: block offset, state, style name,
// widget type.
const char* entry_state(const uint8_t* e) {
  return (const char*)e + 4;
}
const char* entry_name(const uint8_t* e) {
  return (const char*)e + 36;
}
const char* entry_type(const uint8_t* e) {
  return (const char*)e + 68;
}

const uint8_t* default_find_style(theme_t* t, const char* widget_type, const char* name,
                                  const char* state) {
  return_value_if_fail(t->data != NULL, NULL);
  if (name == NULL) name = "default";
  // There are no bounds checks here because the entry count and offsets were validated when the
  // theme was made.
  uint32_t n = load_u32(t->data + 8);
  for (uint32_t i = 0; i < n; i++) {
    const uint8_t* e = t->data + THEME_HEADER_SIZE + i * THEME_ENTRY_SIZE;
    if (strcmp(entry_type(e), widget_type) == 0 && strcmp(entry_state(e), state) == 0 &&
        strcmp(entry_name(e), name) == 0) {
      return t->data + load_u32(e);
    }
  }
  return NULL;
}

ret_t default_foreach(theme_t* t, theme_visit_t visit, void* ctx) {
  // A theme without data is an empty walk, not an error.
  return_value_if_fail(t->data != NULL, RET_OK);
  uint32_t n = load_u32(t->data + 8);
  for (uint32_t i = 0; i < n; i++) {
    const uint8_t* e = t->data + THEME_HEADER_SIZE + i * THEME_ENTRY_SIZE;
    if (visit(ctx, entry_type(e), entry_name(e), entry_state(e), t->data + load_u32(e)) ==
        RET_STOP) {
      break;
    }
  }
  return RET_OK;
}

ret_t default_destroy(theme_t* t) {
  // Only the struct is freed; theme_destroy has already released owned data before it calls this.
  free(t);
  return RET_OK;
}

// With get_style_type NULL, theme_get_style_type answers style_const for these themes.
const theme_vtable_t s_default_vtable = {
    .find_style = default_find_style,
    .get_style_type = NULL,
    .destroy = default_destroy,
    .foreach = default_foreach,
    .set_style_data = NULL,
};

// The first item of that name, or NULL.
const uint8_t* find_item(const uint8_t* block, const char* name, item_head_t* head) {
  return_value_if_fail(block != NULL && name != NULL, NULL);
  uint32_t count = load_u32(block);
  const uint8_t* item = block + 4;
  for (uint32_t i = 0; i < count; i++) {
    *head = item_head(item);
    if (strcmp((const char*)item + 4, name) == 0) return item;
    // Skipping ahead by the head's sizes relies on the block having passed check_block.
    item += 4 + head->name_len + head->value_size;
  }
  return NULL;
}

const uint8_t* item_value(const uint8_t* item, const item_head_t& h) {
  return item + 4 + h.name_len;
}

}  // namespace

ret_t theme_data_check(const char* name, const uint8_t* data, uint32_t size) {
  const char* fault = check_data(data, size);
  if (fault == NULL) return RET_OK;
  log_warn("theme %s: bad style data (%s)\n", name != NULL ? name : "", fault);
  return RET_BAD_PARAMS;
}

theme_t* theme_default_create_ex(const uint8_t* data, uint32_t size, bool need_free_data) {
  // Checking first means no theme struct is ever made for refused data.
  return_value_if_fail(check_data(data, size) == NULL, NULL);
  theme_t* t = (theme_t*)calloc(1, sizeof(theme_t));
  return_value_if_fail(t != NULL, NULL);
  t->vt = &s_default_vtable;
  t->data = data;
  t->size = size;
  t->need_free_data = need_free_data;
  return t;
}

ret_t theme_foreach(theme_t* t, theme_visit_t visit, void* ctx) {
  return_value_if_fail(t != NULL && t->vt != NULL && t->vt->foreach != NULL && visit != NULL,
                       RET_BAD_PARAMS);
  return t->vt->foreach(t, visit, ctx);
}

ret_t theme_set_style_data(theme_t* t, const uint8_t* data) {
  return_value_if_fail(t != NULL, RET_BAD_PARAMS);
  if (t->vt != NULL && t->vt->set_style_data != NULL) return t->vt->set_style_data(t, data);
  // The new data is neither checked nor owned.
  if (t->need_free_data) ve_mem_free((void*)t->data);
  t->data = data;
  t->need_free_data = false;
  return RET_OK;
}

theme_t* theme_default_load_from_data(const char* name, const uint8_t* data, uint32_t size) {
  return_value_if_fail(name != NULL && data != NULL, NULL);
  // The magic decides the format; binary data is used in place, so it must outlive the theme.
  if (size >= 4 && load_u32(data) == THEME_MAGIC) {
    return_value_if_fail(theme_data_check(name, data, size) == RET_OK, NULL);
    return theme_default_create_ex(data, size, false);
  }
  // A text may begin with a byte-order mark or blanks before its first '<'.
  uint32_t skip = size >= 3 && memcmp(data, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
  while (skip < size && strchr(" \t\r\n", data[skip]) != NULL && data[skip] != 0) skip++;
  // The NUL test above is needed because strchr also matches the terminator of its set. A '<'
  // after the skipped blanks, or an .xml asset name, selects the compiler.
  if ((skip < size && data[skip] == '<') || strstr(name, ".xml") != NULL) {
    uint32_t out_size = 0;
    uint8_t* out = theme_xml_compile(name, (const char*)data + skip, size - skip, &out_size);
    return_value_if_fail(out != NULL, NULL);
    theme_t* t = theme_default_create_ex(out, out_size, true);
    // If compiled data fails the check, no theme owns it yet, so it is freed here.
    if (t == NULL) ve_mem_free(out);
    return t;
  }
  log_warn("theme %s: neither style data nor XML\n", name);
  return NULL;
}

int32_t style_data_get_int(const uint8_t* block, const char* name, int32_t defval) {
  item_head_t h;
  const uint8_t* item = find_item(block, name, &h);
  // The int reader also returns a uint32 item, reinterpreted as int32; the uint reader below
  // accepts only uint32.
  if (item == NULL || (h.type != VALUE_TYPE_INT32 && h.type != VALUE_TYPE_UINT32)) return defval;
  return (int32_t)load_u32(item_value(item, h));
}

uint32_t style_data_get_uint(const uint8_t* block, const char* name, uint32_t defval) {
  item_head_t h;
  const uint8_t* item = find_item(block, name, &h);
  if (item == NULL || h.type != VALUE_TYPE_UINT32) return defval;
  return load_u32(item_value(item, h));
}

uint32_t style_data_get_color(const uint8_t* block, const char* name, uint32_t defval) {
  return style_data_get_uint(block, name, defval);
}

const char* style_data_get_str(const uint8_t* block, const char* name, const char* defval) {
  item_head_t h;
  const uint8_t* item = find_item(block, name, &h);
  if (item == NULL || h.type != VALUE_TYPE_STRING) return defval;
  // The string points into the theme data and lives as long as that data.
  return (const char*)item_value(item, h);
}

gradient_t* style_data_get_gradient(const uint8_t* block, const char* name, gradient_t* out) {
  item_head_t h;
  const uint8_t* item = find_item(block, name, &h);
  // A missing item gives NULL rather than a default; an int or uint item becomes a single-colour
  // gradient.
  return_value_if_fail(item != NULL && out != NULL, NULL);
  if (h.type == VALUE_TYPE_GRADIENT) {
    return gradient_init_from_binary(out, item_value(item, h), h.value_size);
  }
  if (h.type == VALUE_TYPE_INT32 || h.type == VALUE_TYPE_UINT32) {
    color_t c;
    c.color = load_u32(item_value(item, h));
    return gradient_init_simple(out, c);
  }
  return NULL;
}
