// Turns an XML theme description into binary style data. Top-level elements are widget types,
// their children styles and the grandchildren states; values come from attributes or from
// "property" elements, and inner levels replace the values of outer ones.
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/buffer.h"
#include "core/log.h"
#include "core/named_value.h"
#include "core/object_default.h"
#include "framework/style/style.h"
#include "framework/style/theme_default.h"
#include "io/xml_parser.h"

namespace {

#define PROPERTY_NAME_MAX 63
// The limits follow the item head: name_len is one byte and includes the NUL, so names stop at 254
// characters, and value_size is 16 bits.
#define ITEM_NAME_MAX 254
#define ITEM_VALUE_MAX 65535

// Parser state plus output. The values of the current widget, style and state elements are kept
// apart and merged only when a state element closes.
struct theme_builder_t {
  // The parser holds a pointer to this member, and the callbacks cast it back to the whole
  // builder, which needs it at offset zero.
  xml_builder_t builder;  // first: the parser calls back through it
  wbuffer_t out;
  // Entries are written while parsing but item blocks only in finish, so each entry's merged
  // values wait here until then.
  darray_t entries;  // ve_object_t*, one per emitted entry
  ve_object_t* widget_values;
  ve_object_t* style_values;
  ve_object_t* state_values;
  std::string widget_type;
  std::string style_name;
  std::string state;
  char property_name[PROPERTY_NAME_MAX + 1];
  bool awaiting_property_text;
  // Depth of open non-property elements: 1 inside a widget type, 2 inside a style, 3 inside a
  // state.
  int32_t level;
  bool failed;  // memory ran out
};

void store_value(theme_builder_t* b, ve_object_t* values, const char* name, const char* text) {
  value_t v;
  // A text that does not convert leaves the int32 0, which is stored as is.
  style_normalize_value(name, text, &v);
  if (ve_object_set_prop(values, name, &v) != RET_OK) b->failed = true;
  value_reset(&v);
}

void fill_from_attrs(theme_builder_t* b, ve_object_t* values, const char** attrs) {
  // Clearing first means a sibling element starts without the values of the one before it.
  object_default_clear_props(values);
  // A name without its value ends the list (the text ended inside the tag).
  for (uint32_t i = 0; attrs[i] != NULL && attrs[i + 1] != NULL; i += 2) {
    // The name attribute names the style and is not stored as a value.
    if (strcmp(attrs[i], "name") != 0) store_value(b, values, attrs[i], attrs[i + 1]);
  }
}

void on_start(xml_builder_t* xb, const char* tag, const char** attrs) {
  theme_builder_t* b = (theme_builder_t*)xb;
  if (strcmp(tag, "property") == 0) {
    const char* name = xml_builder_get_attr(attrs, "name");
    // A longer property name is cut to 63 characters; an element without a name gives an empty
    // one.
    strncpy(b->property_name, name != NULL ? name : "", PROPERTY_NAME_MAX);
    b->property_name[PROPERTY_NAME_MAX] = '\0';
    b->awaiting_property_text = true;
    return;
  }
  b->awaiting_property_text = false;
  if (b->level == 0) {
    b->widget_type = tag;
    b->style_name = "default";
    fill_from_attrs(b, b->widget_values, attrs);
  } else if (b->level == 1) {
    const char* name = xml_builder_get_attr(attrs, "name");
    // A style element without a name attribute is the default style.
    b->style_name = name != NULL ? name : "default";
    fill_from_attrs(b, b->style_values, attrs);
  } else {
    // Elements nested deeper than the state level are also treated as states, but only closing at
    // depth 3 emits an entry.
    b->state = tag;
    fill_from_attrs(b, b->state_values, attrs);
  }
  b->level++;
}

void on_text(xml_builder_t* xb, const char* text, uint32_t len) {
  theme_builder_t* b = (theme_builder_t*)xb;
  if (!b->awaiting_property_text) return;
  // level was already raised by the enclosing on_start, so level 1 means text of a property inside
  // a widget type.
  ve_object_t* target = b->level == 1   ? b->widget_values
                        : b->level == 2 ? b->style_values
                        : b->level == 3 ? b->state_values
                                        : NULL;
  if (target == NULL) return;
  std::string value(text, len);
  store_value(b, target, b->property_name, value.c_str());
}

void write_field(theme_builder_t* b, const std::string& text) {
  char field[THEME_NAME_FIELD] = {0};
  strncpy(field, text.c_str(), THEME_NAME_FIELD - 1);
  if (wbuffer_write_binary(&b->out, field, sizeof(field)) != RET_OK) b->failed = true;
}

void emit_entry(theme_builder_t* b) {
  ve_object_t* values = object_default_create();
  if (values == NULL) {
    b->failed = true;
    return;
  }
  // Copying widget, then style, then state values with overwrite lets inner levels win: a value
  // set on both the widget and the state ends with the state's value.
  ve_object_copy_props(values, b->widget_values, true);
  ve_object_copy_props(values, b->style_values, true);
  ve_object_copy_props(values, b->state_values, true);
  if (darray_push(&b->entries, values) != RET_OK) {
    ve_object_unref(values);
    b->failed = true;
    return;
  }
  // The block offset is written as 0 and patched in write_block. The three names follow in the
  // order the reader expects: state, style name, widget type.
  if (wbuffer_write_uint32(&b->out, 0) != RET_OK) b->failed = true;
  write_field(b, b->state);
  write_field(b, b->style_name);
  write_field(b, b->widget_type);
}

void on_end(xml_builder_t* xb, const char* tag) {
  theme_builder_t* b = (theme_builder_t*)xb;
  if (strcmp(tag, "property") == 0) {
    b->awaiting_property_text = false;
    return;
  }
  // Closing a state element (depth 3) is the point where all three value sets describe one entry.
  if (b->level == 3) emit_entry(b);
  if (b->level > 0) b->level--;
}

void on_error(xml_builder_t* xb, int32_t line, int32_t column, const char* message) {
  (void)xb;
  log_warn("parse error: %d:%d %s\n", line, column, message);
}

uint32_t value_size(const value_t* v) {
  switch (v->type) {
    case VALUE_TYPE_INT32:
    case VALUE_TYPE_UINT32:
      return 4;
    case VALUE_TYPE_STRING:
      return (uint32_t)strlen(value_str(v)) + 1;
    case VALUE_TYPE_GRADIENT:
    case VALUE_TYPE_BINARY:
      return value_gradient(v) != NULL ? value_gradient(v)->size : 0;
    default:
      return 0;
  }
}

// Items that cannot be encoded (a name or value too long for the item head) are left out.
bool encodable(const named_value_t* nv) {
  return strlen(nv->name) <= ITEM_NAME_MAX && value_size(&nv->value) <= ITEM_VALUE_MAX;
}

void write_item(theme_builder_t* b, const named_value_t* nv) {
  const value_t* v = &nv->value;
  uint32_t name_len = (uint32_t)strlen(nv->name) + 1;
  uint32_t size = value_size(v);
  // For example, the name text_color (10 characters) with a uint32 gives name_len 11, size 4 and
  // head = type | 0x0B00 | 0x40000.
  ret_t ret = wbuffer_write_uint32(&b->out, (uint32_t)v->type | (name_len << 8) | (size << 16));
  if (ret == RET_OK) ret = wbuffer_write_binary(&b->out, nv->name, name_len);
  if (ret == RET_OK) {
    if (v->type == VALUE_TYPE_INT32) {
      ret = wbuffer_write_int32(&b->out, value_int32(v));
    } else if (v->type == VALUE_TYPE_UINT32) {
      ret = wbuffer_write_uint32(&b->out, value_uint32(v));
    } else if (v->type == VALUE_TYPE_STRING) {
      ret = wbuffer_write_binary(&b->out, value_str(v), size);
    } else if (size > 0) {
      ret = wbuffer_write_binary(&b->out, value_gradient(v)->data, size);
    }
  }
  if (ret != RET_OK) b->failed = true;
}

// Items are written grouped in this order; types in group -1 are never written.
int32_t item_group(uint32_t type) {
  switch (type) {
    case VALUE_TYPE_INT32:
      return 0;
    case VALUE_TYPE_UINT32:
      return 1;
    case VALUE_TYPE_STRING:
    case VALUE_TYPE_GRADIENT:
      return 2;
    case VALUE_TYPE_BINARY:
      return 3;
    default:
      return -1;
  }
}

void store_u32_at(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; i++) p[i] = (uint8_t)(value >> (8 * i));
}

void write_block(theme_builder_t* b, uint32_t index, ve_object_t* values) {
  store_u32_at(b->out.data + THEME_HEADER_SIZE + index * THEME_ENTRY_SIZE, b->out.cursor);
  // Kept as an offset so the final patch is taken relative to b->out.data after all the item
  // writes.
  uint32_t count_at = b->out.cursor;
  if (wbuffer_write_uint32(&b->out, 0) != RET_OK) {
    b->failed = true;
    return;
  }
  darray_t* props = &object_default_cast(values)->props;
  uint32_t count = 0;
  // Four passes over the props, one per group, so every int32 item comes before every uint32 item
  // in the block.
  for (int32_t group = 0; group < 4; group++) {
    for (uint32_t i = 0; i < props->size; i++) {
      const named_value_t* nv = (const named_value_t*)props->elms[i];
      if (item_group(nv->value.type) != group || !encodable(nv)) continue;
      write_item(b, nv);
      count++;
    }
  }
  // Skipped items are not counted, so count matches the items actually written.
  if (!b->failed) store_u32_at(b->out.data + count_at, count);
}

void finish(theme_builder_t* b) {
  uint8_t* head = b->out.data;
  // The 12 zero bytes reserved at the start become the magic, 0 and the entry count.
  store_u32_at(head, THEME_MAGIC);
  store_u32_at(head + 4, 0);
  store_u32_at(head + 8, b->entries.size);
  // All entries are written by now, so the blocks follow the entry table in entry order.
  for (uint32_t i = 0; i < b->entries.size && !b->failed; i++) {
    write_block(b, i, (ve_object_t*)b->entries.elms[i]);
  }
}

ret_t unref_entry(void* data) {
  return ve_object_unref((ve_object_t*)data);
}

}  // namespace

uint8_t* theme_xml_compile(const char* name, const char* text, uint32_t size,
                           uint32_t* out_size) {
  return_value_if_fail(text != NULL && out_size != NULL, NULL);
  (void)name;
  theme_builder_t b{};
  b.builder.on_start = on_start;
  b.builder.on_end = on_end;
  b.builder.on_text = on_text;
  b.builder.on_error = on_error;
  wbuffer_init_extendable(&b.out);
  darray_init(&b.entries, 10, unref_entry, NULL);
  b.widget_values = object_default_create();
  b.style_values = object_default_create();
  b.state_values = object_default_create();
  // The parser needs a terminated text; asset data need not be.
  std::string source(text, size);
  xml_parser_t* parser = xml_parser_create();
  // Any failed setup skips parsing; size + 512 is only the starting capacity of the output.
  b.failed = parser == NULL || b.widget_values == NULL || b.style_values == NULL ||
             b.state_values == NULL || wbuffer_extend_capacity(&b.out, size + 512) != RET_OK ||
             wbuffer_write_binary(&b.out, "\0\0\0\0\0\0\0\0\0\0\0\0", THEME_HEADER_SIZE) != RET_OK;
  if (!b.failed) {
    xml_parser_set_builder(parser, &b.builder);
    xml_parser_set_trim_text(parser, true);
    xml_parser_parse(parser, source.c_str(), (int32_t)source.size());
    finish(&b);
  }
  if (parser != NULL) xml_parser_destroy(parser);
  darray_deinit(&b.entries);
  if (b.widget_values != NULL) ve_object_unref(b.widget_values);
  if (b.style_values != NULL) ve_object_unref(b.style_values);
  if (b.state_values != NULL) ve_object_unref(b.state_values);
  if (b.failed) {
    wbuffer_deinit(&b.out);
    return NULL;
  }
  *out_size = b.out.cursor;
  // Ownership of the buffer passes to the caller; the builder's objects and its entry list have
  // already been released.
  return b.out.data;
}
