#pragma once
// Builds widget trees from UI descriptions, XML or the compact binary form:
//   u32 magic 0x11221212; per widget in document order a 48-byte widget_desc_t, then pairs of
//   NUL-terminated name and value, then an empty name; one 0 byte closes a widget after its
//   children.
#include "framework/ui_loader/ui_builder.h"

#define UI_BINARY_MAGIC 0x11221212u
// Deeper trees are refused: nothing real nests this far, and widget code walks trees by
// recursion.
#define UI_MAX_DEPTH 64

typedef struct _ui_loader_t ui_loader_t;

struct _ui_loader_t {
  ret_t (*load)(ui_loader_t* loader, const uint8_t* data, uint32_t size, ui_builder_t* b);
};

ui_loader_t* ui_loader_xml(void);
ui_loader_t* ui_loader_binary(void);

// BAD_PARAMS when the data is refused (wrong magic, a string or record past the end, nesting
// deeper than UI_MAX_DEPTH); the widgets built before the fault remain.
ret_t ui_loader_load(ui_loader_t* loader, const uint8_t* data, uint32_t size, ui_builder_t* b);

// The root built from the UI asset of that name ("applet.name" with an applets root set picks
// the applet's resources), attached to parent when given; NULL when nothing was built.
widget_t* ui_loader_load_widget(const char* name);
widget_t* ui_loader_load_widget_with_parent(const char* name, widget_t* parent);
// Builds from XML text in memory; the root is named "noname" when it has no name.
widget_t* ui_loader_load_with_data(widget_t* parent, const uint8_t* data, uint32_t size);

// The length of a UTF-8 byte-order mark and blanks before the first '<' of an XML text, or
// -1 when the text does not begin (after them) with '<'.
int32_t ui_xml_text_start(const uint8_t* data, uint32_t size);
