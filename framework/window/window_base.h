#pragma once
// The record every window kind begins with: its life stage, its own theme and animation hints,
// the few-key focus keys, the applet whose managers it uses, the focus it had when it went to
// the background, and its design size for scaling its children to the real screen.
#include "framework/style/theme.h"
#include "framework/widget/widget.h"

typedef struct _asset_info_t asset_info_t;
typedef struct _font_manager_t font_manager_t;
typedef struct _image_manager_t image_manager_t;
typedef struct _locale_info_t locale_info_t;
typedef struct _native_window_t native_window_t;

// A window's life stage: its "stage" property.
typedef enum _window_stage_t {
  WINDOW_STAGE_NONE = 0,
  WINDOW_STAGE_LOADED = 1,
  WINDOW_STAGE_WILL_OPEN = 2,
  WINDOW_STAGE_OPENED = 3,
  WINDOW_STAGE_CLOSED = 4,
  WINDOW_STAGE_BACKGROUND = 5,
} window_stage_t;

typedef struct _window_base_t {
  widget_t widget;
  char* theme;
  uint16_t design_w;
  uint16_t design_h;
  uint8_t auto_scale_children_x;
  uint8_t auto_scale_children_y;
  uint8_t auto_scale_children_w;
  uint8_t auto_scale_children_h;
  uint8_t disable_anim;
  uint32_t closable;  // window_closable_t
  char* open_anim_hint;
  char* close_anim_hint;
  uint32_t stage;  // window_stage_t
  theme_t* theme_obj;
  char* move_focus_prev_key;
  char* move_focus_next_key;
  char* move_focus_up_key;
  char* move_focus_down_key;
  char* move_focus_left_key;
  char* move_focus_right_key;
  char* applet_name;
  uint8_t single_instance;
  uint8_t strongly_focus;
  asset_info_t* theme_asset;
  native_window_t* native_window;  // borrowed
  widget_t* saved_focus;           // one reference
  int32_t saved_grab_count;
  uint8_t need_relayout;
  uint8_t moving_focus_mode;
  uint8_t pointer_pressed;
  font_manager_t* font_manager;  // the applet's managers, one reference each; NULL: global
  assets_manager_t* assets_manager;
  image_manager_t* image_manager;
  locale_info_t* locale_info;
} window_base_t;

#define WINDOW_BASE(w) ((window_base_t*)(w))

widget_t* window_base_create(widget_t* wm, const widget_vtable_t* vt, int32_t x, int32_t y,
                             int32_t w, int32_t h);
window_base_t* window_base_cast(widget_t* widget);
const widget_vtable_t* window_base_vt(void);
const widget_vtable_t* window_base_get_widget_vtable(void);
ret_t window_base_get_prop(widget_t* widget, const char* name, value_t* v);
ret_t window_base_set_prop(widget_t* widget, const char* name, const value_t* v);
ret_t window_base_on_event(widget_t* widget, event_t* e);
ret_t window_base_on_destroy(widget_t* widget);
ret_t window_base_on_copy(widget_t* widget, widget_t* other);
ret_t window_base_on_paint_self(widget_t* widget, canvas_t* c);
ret_t window_base_on_paint_begin(widget_t* widget, canvas_t* c);
ret_t window_base_on_paint_end(widget_t* widget, canvas_t* c);
ret_t window_base_invalidate(widget_t* widget, const rect_t* r);
ret_t window_base_set_need_relayout(widget_t* widget, bool need);
ret_t window_base_auto_scale_children(widget_t* widget);
ret_t window_base_set_auto_scale_children(widget_t* widget, uint32_t design_w, uint32_t design_h);
ret_t widget_auto_scale_children(widget_t* widget, int32_t design_w, int32_t design_h,
                                 bool scale_x, bool scale_y, bool scale_w, bool scale_h);
ret_t window_base_load_theme_obj(widget_t* widget);
ret_t window_base_unload_theme_obj(widget_t* widget);
ret_t window_base_reload_theme_obj(widget_t* widget);
// The applet's own managers for a plain name (one path component, no "..");
// NULL or "" returns the window to the global managers.
ret_t window_base_set_applet_name(widget_t* widget, const char* name);
widget_t* widget_get_key_target_leaf(widget_t* widget);
ret_t window_close(widget_t* widget);
ret_t window_close_force(widget_t* widget);
