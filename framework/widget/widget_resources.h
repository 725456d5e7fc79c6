#pragma once
// What a widget reads its look and its resources from: its style object and the state that
// selects style values, the theme, and the font, image, assets and locale managers (its
// window's own when the window carries them, else the global ones).
#include "core/asset_info.h"
#include "framework/widget/widget.h"
#include "pixels/bitmap.h"

typedef struct _image_manager_t image_manager_t;
typedef struct _font_manager_t font_manager_t;
typedef struct _locale_info_t locale_info_t;

const char* widget_get_style_type(widget_t* widget);
ret_t widget_ensure_style(widget_t* widget);
// 0 when the style is mutable afterwards, 1 when no mutable style could be made.
int widget_ensure_style_mutable(widget_t* widget);
ret_t widget_update_style(widget_t* widget);
ret_t widget_update_style_recursive(widget_t* widget);
bool widget_has_style(widget_t* widget, const char* style_name, const char* state);
ret_t widget_set_style_int(widget_t* widget, const char* key, int32_t value);
ret_t widget_set_style_str(widget_t* widget, const char* key, const char* value);
ret_t widget_set_style_color(widget_t* widget, const char* key, uint32_t value);

// Switches the whole program's theme.
ret_t widget_set_theme(widget_t* widget, const char* name);
const char* widget_get_theme_name(widget_t* widget);

locale_info_t* widget_get_locale_info(widget_t* widget);
image_manager_t* widget_get_image_manager(widget_t* widget);
font_manager_t* widget_get_font_manager(widget_t* widget);
// Cached in the widget on the first call.
assets_manager_t* widget_get_assets_manager(widget_t* widget);
ret_t widget_load_image(widget_t* widget, const char* name, bitmap_t* bitmap);
ret_t widget_unload_image(widget_t* widget, bitmap_t* bitmap);
const asset_info_t* widget_load_asset(widget_t* widget, asset_type_t type, const char* name);
const asset_info_t* widget_load_asset_ex(widget_t* widget, asset_type_t type, uint16_t subtype,
                                         const char* name);
ret_t widget_unload_asset(widget_t* widget, const asset_info_t* asset);
