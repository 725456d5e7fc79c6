#pragma once
// The compact binary theme: a header (magic, 0, entry count), 100-byte entries naming a
// (state, style name, widget type) triple and the offset of its item block, then the item
// blocks. Style objects read the blocks in place, so the whole data is checked once when the
// theme is made: offsets, counts, names and values must all lie inside the data.
#include "core/value.h"

typedef struct _theme_t theme_t;
typedef struct _gradient_t gradient_t;

#define THEME_MAGIC 0xFAFBFCFDu
#define THEME_HEADER_SIZE 12u
#define THEME_ENTRY_SIZE 100u
#define THEME_NAME_FIELD 32u

// Answers OK when data of size bytes is well-formed style data: every read a reader or a
// style lookup makes then stays inside it. The failing reason is logged with the asset name.
ret_t theme_data_check(const char* name, const uint8_t* data, uint32_t size);

// A theme over checked style data; it frees the data when destroyed if it owns it.
// NULL when the data is not well-formed (the data is then left to the caller).
theme_t* theme_default_create_ex(const uint8_t* data, uint32_t size, bool need_free_data);

// Binary style data is used in place (not owned); XML (first character '<', or ".xml" in the
// asset name) is compiled and owned. Anything else, or malformed data, gives NULL with the
// asset name in the log.
theme_t* theme_default_load_from_data(const char* name, const uint8_t* data, uint32_t size);

typedef ret_t (*theme_visit_t)(void* ctx, const char* widget_type, const char* name,
                               const char* state, const uint8_t* style_data);
// Visits every entry in order; a visit answering STOP ends the walk.
ret_t theme_foreach(theme_t* theme, theme_visit_t visit, void* ctx);
// Replaces the data; owned data is freed and the new data is not owned.
ret_t theme_set_style_data(theme_t* theme, const uint8_t* data);

// Readers of one style's item block; each answers the default when the block is NULL, the
// name is missing or the item has another type.
int32_t style_data_get_int(const uint8_t* block, const char* name, int32_t defval);
uint32_t style_data_get_uint(const uint8_t* block, const char* name, uint32_t defval);
uint32_t style_data_get_color(const uint8_t* block, const char* name, uint32_t defval);
const char* style_data_get_str(const uint8_t* block, const char* name, const char* defval);
gradient_t* style_data_get_gradient(const uint8_t* block, const char* name, gradient_t* out);

// Compiles an XML theme description into style data (the caller frees it with ve_mem_free).
// NULL when memory runs out; parse errors are logged and the compiler keeps what it has.
uint8_t* theme_xml_compile(const char* name, const char* text, uint32_t size,
                           uint32_t* out_size);
