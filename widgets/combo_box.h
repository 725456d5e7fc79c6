#pragma once
// The combo box: an edit with a list of options, a drop-down button and a popup that lists the
// options; the user picks one, the application reads or sets the selected index or value.
#include "core/str.h"
#include "widgets/combo_box_option.h"
#include "widgets/edit.h"

typedef widget_t* (*combo_box_custom_open_popup_t)(widget_t* combo_box);
typedef ret_t (*combo_box_custom_on_layout_combo_box_popup_t)(widget_t* combo_box);

typedef struct _combo_box_t {
  edit_t edit;
  char* open_window;  // a UI window opened as the popup instead of the built-in list
  char* theme_of_popup;
  int32_t selected_index;  // -1 when the selected option was removed
  int32_t value;
  uint8_t localize_options;  // option texts are translation keys
  char* options;             // the last options text, for reads and copies
  int32_t item_height;
  str_t text_utf8;
  uint8_t pressed;
  uint8_t show_text_end;  // a read-only text too long for the field shows its end
  widget_t* popup;  // while open
  combo_box_option_t* option_list;
  combo_box_custom_open_popup_t open_popup;
  combo_box_custom_on_layout_combo_box_popup_t on_layout_combo_box_popup;
} combo_box_t;

widget_t* combo_box_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* combo_box_cast(widget_t* widget);
const widget_vtable_t* combo_box_get_widget_vtable(void);

ret_t combo_box_set_options(widget_t* widget, const char* options);
ret_t combo_box_append_option(widget_t* widget, int32_t value, const char* text);
ret_t combo_box_remove_option(widget_t* widget, int32_t value);
ret_t combo_box_reset_options(widget_t* widget);
int32_t combo_box_count_options(widget_t* widget);
combo_box_option_t* combo_box_get_option(widget_t* widget, uint32_t index);
ret_t combo_box_set_selected_index(widget_t* widget, uint32_t index);
ret_t combo_box_set_value(widget_t* widget, int32_t value);
ret_t combo_box_set_selected_index_by_text(widget_t* widget, const char* text);
int32_t combo_box_get_value(widget_t* widget);
const char* combo_box_get_text(widget_t* widget);
const char* combo_box_get_text_of_selected(widget_t* widget);
bool combo_box_has_option_text(widget_t* widget, const char* text);
ret_t combo_box_set_localize_options(widget_t* widget, bool localize_options);
ret_t combo_box_set_item_height(widget_t* widget, uint32_t item_height);
// A read-only combo box shows the start of a text too long for its field; with this set it
// shows the end instead (where a device path names its device). Short texts stay as they are.
ret_t combo_box_set_show_text_end(widget_t* widget, bool show_text_end);
ret_t combo_box_set_open_window(widget_t* widget, const char* open_window);
ret_t combo_box_set_theme_of_popup(widget_t* widget, const char* theme_of_popup);
ret_t combo_box_set_popup_hooks(widget_t* widget, combo_box_custom_open_popup_t open_popup,
                                combo_box_custom_on_layout_combo_box_popup_t on_layout);
ret_t combo_box_on_popup_closed(void* ctx, event_t* e);
ret_t combo_box_calc_popup_pos(widget_t* widget, int32_t popup_h, point_t* p);
