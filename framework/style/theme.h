#pragma once
// A theme answers the style data of a (widget type, style name, state) triple and names the
// style kind that reads it. The global theme is the one widgets use when their window carries
// none of its own. Theme data and its readers plug in through the operation table.
#include "core/types_def.h"

typedef struct _theme_t theme_t;

typedef struct _theme_vtable_t {
  const uint8_t* (*find_style)(theme_t* theme, const char* widget_type, const char* name,
                               const char* state) = NULL;
  const char* (*get_style_type)(theme_t* theme) = NULL;
  ret_t (*destroy)(theme_t* theme) = NULL;
  ret_t (*foreach)(theme_t* theme, ret_t (*visit)(void* ctx, const char* widget_type,
                                                   const char* name, const char* state,
                                                   const uint8_t* style_data),
                   void* ctx) = NULL;
  ret_t (*set_style_data)(theme_t* theme, const uint8_t* data) = NULL;
} theme_vtable_t;

struct _theme_t {
  const theme_vtable_t* vt;
  const uint8_t* data;
  uint32_t size = 0;
  bool need_free_data = false;  // the theme frees data when destroyed
};

theme_t* theme(void);
// Makes the theme the global one; the previous global theme is destroyed.
ret_t theme_set(theme_t* theme);
// NULL when the theme has no style for the triple; a NULL name means "default".
const uint8_t* theme_find_style(theme_t* theme, const char* widget_type, const char* name,
                                const char* state);
// "style_const" when the theme does not say.
const char* theme_get_style_type(theme_t* theme);
// Destroying the global theme clears it; owned data is freed before the kind's destroy.
ret_t theme_destroy(theme_t* theme);

// Builds a theme from style data ("default" style asset); readers of theme formats install
// themselves here. NULL without a reader or when the data is not a theme.
typedef theme_t* (*theme_data_loader_t)(const char* name, const uint8_t* data, uint32_t size);
ret_t theme_set_data_loader(theme_data_loader_t loader);
theme_t* theme_load_from_data(const char* name, const uint8_t* data, uint32_t size);
