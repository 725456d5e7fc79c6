// The rich-text markup parser and its node list.
#include "ext_widgets/rich_text/rich_text_node.h"

#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "core/mem.h"
#include "core/str.h"
#include "core/utf8.h"
#include "core/utils.h"
#include "framework/base/enums.h"
#include "io/xml_parser.h"

namespace {

// The base level and at most seven open font, b, i or u tags.
const int32_t FONT_LEVELS = 8;
// Initial capacity of the scratch buffer that holds each decoded text run before it is converted
// into a node.
const uint32_t TEXT_BUFFER_CAPACITY = 100;
// Set on every new <font> level before its attributes are read, so a font tag without align_v does
// not inherit the outer level's value.
const int32_t ALIGN_V_BOTTOM = 3;
// Image draw type used when the image tag has no draw_type attribute or names an unknown one.
const int32_t DRAW_TYPE_CENTER = 1;

struct rich_text_parser_t {
  xml_builder_t builder;  // first: the XML parser calls back with this record
  // Index of the current font in fonts, from 0 (the base level built from the rich_text_parse
  // arguments) to FONT_LEVELS - 1.
  int32_t level;
  // Tags nested beyond the last level share it; their end tags close nothing.
  int32_t overflow;
  rich_text_font_t fonts[FONT_LEVELS];
  // Always points at fonts[level]; every level above 0 owns its own copy of the font name.
  rich_text_font_t* font;
  // Result list in document order; rich_text_parse hands it to the caller.
  rich_text_node_t* nodes;
  str_t text;
};

// The cast is valid only because builder is the first member of rich_text_parser_t.
rich_text_parser_t* parser_of(xml_builder_t* b) { return (rich_text_parser_t*)b; }

bool opens_level(const char* tag) {
  return strcmp(tag, "font") == 0 || strcmp(tag, "b") == 0 || strcmp(tag, "i") == 0 ||
         strcmp(tag, "u") == 0;
}

// Pushes a copy of the current font with its own name string, so closing a level frees only that
// level's name. At level 7 nothing is pushed: overflow counts the tag instead, and on_start then
// skips its attributes, so text inside it keeps the level-7 font.
void open_level(rich_text_parser_t* p) {
  if (p->level + 1 >= FONT_LEVELS) {
    p->overflow++;
    return;
  }
  rich_text_font_t* next = p->fonts + p->level + 1;
  *next = *p->font;
  next->name = p->font->name != NULL ? ve_strdup(p->font->name) : NULL;
  p->level++;
  p->font = next;
}

// Overflowed tags are closed first, in LIFO order. End tags are not matched by name, so any font,
// b, i or u end tag pops the newest level; for example, in <b><font>x</b>, the </b> closes the
// font level.
void close_level(rich_text_parser_t* p) {
  if (p->overflow > 0) {
    p->overflow--;
    return;
  }
  if (p->level == 0) return;  // an end tag without its start: the base level stays
  VE_FREE(p->font->name);
  p->level--;
  p->font = p->fonts + p->level;
}

// attrs alternates name and value up to a NULL, and a trailing name without a value is ignored.
// The size is cast to uint16_t, so "70000" becomes 4464. An unknown align_v name keeps the bottom
// default, and a failed name copy keeps the old name.
void read_font_attrs(rich_text_font_t* font, const char** attrs) {
  for (uint32_t i = 0; attrs[i] != NULL && attrs[i + 1] != NULL; i += 2) {
    const char* name = attrs[i];
    const char* value = attrs[i + 1];
    if (strcmp(name, "size") == 0) {
      font->size = (uint16_t)ve_atoi(value);
    } else if (strcmp(name, "color") == 0) {
      font->color = color_parse(value);
    } else if (strcmp(name, "align_v") == 0) {
      const name_value_entry_t* align = align_v_find_by_name(value);
      if (align != NULL) font->align_v = align->value;
    } else if (strcmp(name, "name") == 0) {
      char* copy = ve_strdup(value);
      if (copy != NULL) {
        VE_FREE(font->name);
        font->name = copy;
      }
    }
  }
}

// If an attribute repeats, its last value wins. Without a name no node is added, and w or h left
// at 0 means the loaded image's own size.
void add_image(rich_text_parser_t* p, const char** attrs) {
  const char* name = NULL;
  int32_t w = 0, h = 0, draw_type = DRAW_TYPE_CENTER;
  for (uint32_t i = 0; attrs[i] != NULL && attrs[i + 1] != NULL; i += 2) {
    const char* value = attrs[i + 1];
    if (strcmp(attrs[i], "name") == 0) {
      name = value;
    } else if (strcmp(attrs[i], "w") == 0) {
      w = ve_atoi(value);
    } else if (strcmp(attrs[i], "h") == 0) {
      h = ve_atoi(value);
    } else if (strcmp(attrs[i], "draw_type") == 0) {
      const name_value_entry_t* type = image_draw_type_find_by_name(value);
      if (type != NULL) draw_type = type->value;
    }
  }
  if (name != NULL) p->nodes = rich_text_node_append(p->nodes, rich_text_image_create(name, w, h, draw_type));
}

// Unknown tags are ignored, but their text still arrives through on_text in the current font. For
// b, i and u, the flag is OR-ed onto the copied font, so nested styles add up.
void on_start(xml_builder_t* b, const char* tag, const char** attrs) {
  rich_text_parser_t* p = parser_of(b);
  if (opens_level(tag)) {
    open_level(p);
    if (p->overflow > 0) return;
    if (strcmp(tag, "font") == 0) {
      p->font->align_v = ALIGN_V_BOTTOM;
      read_font_attrs(p->font, attrs);
    } else {
      p->font->flags |= tag[0] == 'b' ? RICH_TEXT_BOLD : tag[0] == 'i' ? RICH_TEXT_ITALIC
                                                                        : RICH_TEXT_UNDERLINE;
    }
  } else if (strcmp(tag, "image") == 0) {
    add_image(p, attrs);
  }
}

// Only level tags pop; image and unknown end tags do nothing.
void on_end(xml_builder_t* b, const char* tag) {
  if (opens_level(tag)) close_level(parser_of(b));
}

// Each text callback becomes its own node, carrying a copy of the font current at that moment. A
// run whose entity decoding fails is dropped.
void on_text(xml_builder_t* b, const char* text, uint32_t len) {
  rich_text_parser_t* p = parser_of(b);
  str_clear(&p->text);
  if (str_decode_xml_entity_with_len(&p->text, text, len) != RET_OK) return;
  p->nodes = rich_text_node_append(p->nodes, rich_text_text_create_with_len(
                                                 p->font, p->text.str, p->text.size));
}

// Errors are only logged; the nodes built before the error are still returned.
void on_error(xml_builder_t*, int32_t line, int32_t column, const char* message) {
  log_debug("parse error: %d:%d %s\n", line, column, message);
  fflush(stdout);
}

// Pops the levels that unbalanced markup left open. Each close_level call lowers overflow or
// level, so the loop ends. The base name is freed separately because close_level never frees level
// 0.
void destroy(xml_builder_t* b) {
  rich_text_parser_t* p = parser_of(b);
  str_reset(&p->text);
  while (p->level > 0) close_level(p);
  VE_FREE(p->fonts[0].name);
}

void free_font(rich_text_font_t* font) { VE_FREE(font->name); }

}  // namespace

// The caller owns the returned list and frees it with rich_text_node_list_destroy. The list is
// NULL for NULL text, for a failed copy or parser, or when the markup yields no nodes.
rich_text_node_t* rich_text_parse(const char* text, uint32_t len, const char* font_name,
                                  uint16_t font_size, color_t text_color, int32_t align_v) {
  if (text == NULL) return NULL;
  rich_text_parser_t p = {};
  p.builder.on_start = on_start;
  p.builder.on_end = on_end;
  p.builder.on_text = on_text;
  p.builder.on_error = on_error;
  p.builder.destroy = destroy;
  p.font = p.fonts;
  p.font->name = font_name != NULL ? ve_strdup(font_name) : NULL;
  p.font->size = font_size;
  p.font->color = text_color;
  p.font->align_v = align_v;
  str_init(&p.text, TEXT_BUFFER_CAPACITY);
  // The XML parser reads runs up to a terminator: it gets a terminated copy of the len bytes.
  char* markup = ve_strndup(text, len);
  xml_parser_t* parser = markup != NULL ? xml_parser_create() : NULL;
  if (parser != NULL) {
    xml_parser_set_builder(parser, &p.builder);
    xml_parser_set_trim_text(parser, false);
    // Parsing stops at the first NUL in the copy, which may come before len bytes.
    xml_parser_parse(parser, markup, (int32_t)strlen(markup));
    xml_parser_destroy(parser);
  }
  VE_FREE(markup);
  destroy(&p.builder);
  return p.nodes;
}

rich_text_node_t* rich_text_text_create(const rich_text_font_t* font, const char* utf8) {
  return utf8 != NULL ? rich_text_text_create_with_len(font, utf8, (uint32_t)strlen(utf8)) : NULL;
}

// The node owns copies of the text and the font name. The buffer has len + 1 zeroed units: UTF-8
// never produces more UTF-16 units than bytes, so the result always ends in a terminator. If
// either allocation fails, the partly built node is freed.
rich_text_node_t* rich_text_text_create_with_len(const rich_text_font_t* font, const char* utf8,
                                                 uint32_t len) {
  if (font == NULL || utf8 == NULL) return NULL;
  rich_text_node_t* node = VE_ZALLOC(rich_text_node_t);
  return_value_if_fail(node != NULL, NULL);
  node->type = RICH_TEXT_TEXT;
  rich_text_text_t* t = &node->u.text;
  t->font = *font;
  t->font.name = font->name != NULL ? ve_strdup(font->name) : NULL;
  t->text = (wchar16_t*)ve_mem_calloc(len + 1, sizeof(wchar16_t), __func__, __LINE__);
  if (t->text == NULL || (font->name != NULL && t->font.name == NULL)) {
    rich_text_text_destroy(node);
    return NULL;
  }
  ve_utf8_to_utf16_ex(utf8, len, t->text, len + 1);
  return node;
}

rich_text_node_t* rich_text_image_create(const char* name, int32_t w, int32_t h,
                                         int32_t draw_type) {
  if (name == NULL) return NULL;
  rich_text_node_t* node = VE_ZALLOC(rich_text_node_t);
  return_value_if_fail(node != NULL, NULL);
  node->type = RICH_TEXT_IMAGE;
  node->u.image.name = ve_strdup(name);
  node->u.image.w = w;
  node->u.image.h = h;
  node->u.image.draw_type = draw_type;
  if (node->u.image.name == NULL) {
    VE_FREE(node);
    return NULL;
  }
  return node;
}

// Walks to the tail on every call, so building n nodes this way costs time quadratic in n. The
// function returns the head.
rich_text_node_t* rich_text_node_append(rich_text_node_t* list, rich_text_node_t* node) {
  if (node == NULL) return list;
  if (list == NULL) return node;
  rich_text_node_t* tail = list;
  while (tail->next != NULL) tail = tail->next;
  tail->next = node;
  return list;
}

ret_t rich_text_text_destroy(rich_text_node_t* node) {
  return_value_if_fail(node != NULL && node->type == RICH_TEXT_TEXT, RET_BAD_PARAMS);
  free_font(&node->u.text.font);
  VE_FREE(node->u.text.text);
  VE_FREE(node);
  return RET_OK;
}

ret_t rich_text_image_destroy(rich_text_node_t* node) {
  return_value_if_fail(node != NULL && node->type == RICH_TEXT_IMAGE, RET_BAD_PARAMS);
  VE_FREE(node->u.image.name);
  VE_FREE(node);
  return RET_OK;
}

// Any node whose type is not RICH_TEXT_TEXT is freed as an image.
ret_t rich_text_node_list_destroy(rich_text_node_t* list) {
  return_value_if_fail(list != NULL, RET_BAD_PARAMS);
  while (list != NULL) {
    rich_text_node_t* next = list->next;
    if (list->type == RICH_TEXT_TEXT) {
      rich_text_text_destroy(list);
    } else {
      rich_text_image_destroy(list);
    }
    list = next;
  }
  return RET_OK;
}

uint32_t rich_text_node_count(rich_text_node_t* list) {
  uint32_t n = 0;
  for (; list != NULL; list = list->next) n++;
  return n;
}
