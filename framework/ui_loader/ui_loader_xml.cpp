/*
 * Turns the XML parser's element callbacks into builder events. Each element other than "property"
 * becomes a widget. Its x, y, w and h attributes fill the record, and its other attributes become
 * properties; the text inside a "property" element becomes a property of the current widget. A
 * widget's property phase stays open until its first child element or its end tag, and only then
 * is props end sent. Elements beyond UI_MAX_DEPTH are counted and dropped together with their
 * contents, and the load then answers BAD_PARAMS while keeping what was built.
 */
#include <cstring>
#include <string>

#include "core/log.h"
#include "core/str.h"
#include "core/utils.h"
#include "framework/ui_loader/ui_loader.h"
#include "io/xml_parser.h"

namespace {

#define PROPERTY_NAME_MAX 63

// The state the callbacks share for one load; it lives on xml_load's stack for the length of the
// parse.
struct xml_ui_builder_t {
  xml_builder_t parser_builder;  // first: the parser calls back through it
  ui_builder_t* b;
  // A scratch buffer reused to decode each attribute value in turn; xml_load frees it.
  str_t value;
  // Kept across property elements, so a nameless property element reuses the last name given.
  char property_name[PROPERTY_NAME_MAX + 1];
  bool awaiting_property_text;
  // True from a widget's start until its props end is sent, so that end goes out once per widget.
  bool props_open;
  int32_t depth;    // widget elements open
  int32_t skipped;  // elements open below UI_MAX_DEPTH, not built
  // Set as soon as any element is dropped for depth, and turned into BAD_PARAMS by xml_load.
  bool refused;
};

// The four attributes that go into the record rather than into properties, in record order.
const char* const s_geometry[] = {"x", "y", "w", "h"};

bool is_geometry(const char* name) {
  for (const char* g : s_geometry) {
    if (strcmp(name, g) == 0) return true;
  }
  return false;
}

// An empty text counts as digits only. "10" passes, while "-5", "50%" and "c" do not.
bool digits_only(const char* text) {
  for (const char* p = text; *p != '\0'; p++) {
    if (*p < '0' || *p > '9') return false;
  }
  return true;
}

// Fills the desc; answers the self layout text when a coordinate is more than a number.
bool make_desc(const char* tag, const char** attrs, widget_desc_t* desc, std::string* layout) {
  memset(desc, 0, sizeof(*desc));
  ve_strncpy(desc->type, tag, sizeof(desc->type) - 1);
  // These pointers follow s_geometry's order, so index i fills the coordinate of the same name.
  int32_t* fields[] = {&desc->x, &desc->y, &desc->w, &desc->h};
  bool plain = true;
  for (uint32_t i = 0; i < 4; i++) {
    const char* text = xml_builder_get_attr(attrs, s_geometry[i]);
    // A missing attribute leaves its coordinate at 0 and is left out of the layout text.
    if (text == NULL) continue;
    *fields[i] = ve_atoi(text);
    // The number is stored even for a non-plain text, so the record always has a value.
    if (!digits_only(text)) plain = false;
    if (!layout->empty()) *layout += ",";
    *layout += std::string(s_geometry[i]) + "=" + text;
  }
  // x="10" y="20" is plain: the function answers false and the layout is not used. x="c" w="50%"
  // builds "x=c,w=50%", which becomes "default(x=c,w=50%)", and the function answers true.
  if (plain) return false;
  *layout = "default(" + *layout + ")";
  return true;
}

void set_attr(xml_ui_builder_t* x, const char* name, const char* raw) {
  // Entities are decoded first, then backslash escapes are undone in the same buffer.
  if (str_decode_xml_entity(&x->value, raw) != RET_OK) {
    log_warn("decode xml entiry %s failed\n", raw);
  } else {
    str_unescape(&x->value);
  }
  ui_builder_on_widget_prop(x->b, name, x->value.str != NULL ? x->value.str : "");
}

// For edit and spin_box, input_type is set in the first pass; options and visible_nr are set in
// the first pass for any type.
bool is_early(const char* type, const char* name) {
  bool edit = strcmp(type, "edit") == 0 || strcmp(type, "spin_box") == 0;
  return (edit && strcmp(name, "input_type") == 0) || strcmp(name, "options") == 0 ||
         strcmp(name, "visible_nr") == 0;
}

// Called twice: first for the early names, then for the rest, so the early ones reach the widget
// before any other attribute. Geometry is skipped because the record already carries it.
void set_attrs(xml_ui_builder_t* x, const char* type, const char** attrs, bool early) {
  // attrs holds name and value pairs; the walk stops at the first NULL name or value.
  for (uint32_t i = 0; attrs[i] != NULL && attrs[i + 1] != NULL; i += 2) {
    if (is_geometry(attrs[i]) || is_early(type, attrs[i]) != early) continue;
    set_attr(x, attrs[i], attrs[i + 1]);
  }
}

void close_props(xml_ui_builder_t* x) {
  if (!x->props_open) return;
  x->props_open = false;
  ui_builder_on_widget_prop_end(x->b);
}

void on_start(xml_builder_t* xb, const char* tag, const char** attrs) {
  xml_ui_builder_t* x = (xml_ui_builder_t*)xb;
  // A property element is not a widget. It neither closes the open properties nor counts toward
  // depth.
  if (strcmp(tag, "property") == 0) {
    const char* name = xml_builder_get_attr(attrs, "name");
    // Without a name the previous property element's name is used again.
    if (name != NULL) ve_strncpy(x->property_name, name, PROPERTY_NAME_MAX);
    x->awaiting_property_text = true;
    return;
  }
  // Any other element ends a pending property text, so stray text after it is not taken as a
  // value.
  x->awaiting_property_text = false;
  // Once one element is dropped, everything inside it is dropped too. skipped counts the dropped
  // elements still open, so their end tags are absorbed: at depth 64 a view gives 1 and its child
  // 2, and their two ends bring it back to 0.
  if (x->skipped > 0 || x->depth >= UI_MAX_DEPTH) {
    x->skipped++;
    x->refused = true;
    return;
  }
  // The parent's property phase ends before the child starts.
  close_props(x);
  widget_desc_t desc;
  std::string layout;
  bool self_layout = make_desc(tag, attrs, &desc, &layout);
  ui_builder_on_widget_start(x->b, &desc);
  x->depth++;
  x->props_open = true;
  // self_layout is sent before the other attributes.
  if (self_layout) ui_builder_on_widget_prop(x->b, "self_layout", layout.c_str());
  set_attrs(x, desc.type, attrs, true);
  set_attrs(x, desc.type, attrs, false);
}

void on_text(xml_builder_t* xb, const char* text, uint32_t len) {
  xml_ui_builder_t* x = (xml_ui_builder_t*)xb;
  // Text counts only right after a property start tag, and never inside dropped elements.
  if (!x->awaiting_property_text || x->skipped > 0) return;
  // The copy is bounded by len, because the parser's text is not terminated there. Unlike
  // attributes, this text is not entity-decoded.
  std::string value(text, len);
  ui_builder_on_widget_prop(x->b, x->property_name, value.c_str());
}

void on_end(xml_builder_t* xb, const char* tag) {
  xml_ui_builder_t* x = (xml_ui_builder_t*)xb;
  // A property end only stops the wait for text; the widget's property phase stays open.
  if (strcmp(tag, "property") == 0) {
    x->awaiting_property_text = false;
    return;
  }
  if (x->skipped > 0) {
    x->skipped--;
    return;
  }
  // An end tag with no widget open would climb above the caller's parent.
  if (x->depth == 0) return;
  // A widget without children gets its props end here, just before its own end.
  close_props(x);
  ui_builder_on_widget_end(x->b);
  x->depth--;
}

void on_error(xml_builder_t* xb, int32_t line, int32_t column, const char* message) {
  (void)xb;
  log_debug("parse error: %d:%d %s\n", line, column, message);
}

ret_t xml_load(ui_loader_t* loader, const uint8_t* data, uint32_t size, ui_builder_t* b) {
  (void)loader;
  // A byte-order mark and leading blanks are skipped. When the text does not start with '<', start
  // is -1 and nothing is skipped.
  int32_t start = ui_xml_text_start(data, size);
  uint32_t skip = start > 0 ? (uint32_t)start : 0;
  // The parser needs a terminated text; callers' data need not be.
  std::string text((const char*)data + skip, size - skip);
  xml_ui_builder_t x{};
  x.parser_builder.on_start = on_start;
  x.parser_builder.on_end = on_end;
  x.parser_builder.on_text = on_text;
  x.parser_builder.on_error = on_error;
  x.b = b;
  str_init(&x.value, 0);
  xml_parser_t* parser = xml_parser_create();
  if (parser == NULL) {
    str_reset(&x.value);
    return RET_OOM;
  }
  ui_builder_on_start(b);
  xml_parser_set_builder(parser, &x.parser_builder);
  // The parse result is not checked; parse errors are only logged through on_error.
  xml_parser_parse(parser, text.c_str(), (int32_t)text.size());
  xml_parser_destroy(parser);
  str_reset(&x.value);
  // on_end runs even when elements were dropped, so the root built so far is still finished.
  ui_builder_on_end(b);
  // Only dropping elements for depth makes the load answer BAD_PARAMS.
  return x.refused ? RET_BAD_PARAMS : RET_OK;
}

ui_loader_t s_xml_loader = {xml_load};

}  // namespace

ui_loader_t* ui_loader_xml(void) {
  return &s_xml_loader;
}

int32_t ui_xml_text_start(const uint8_t* data, uint32_t size) {
  return_value_if_fail(data != NULL, -1);
  // A UTF-8 byte-order mark is 3 bytes, so a mark followed by "\n<window>" gives 4.
  uint32_t at = size >= 3 && memcmp(data, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
  while (at < size && (data[at] == ' ' || data[at] == '\t' || data[at] == '\r' || data[at] == '\n')) {
    at++;
  }
  return at < size && data[at] == '<' ? (int32_t)at : -1;
}
