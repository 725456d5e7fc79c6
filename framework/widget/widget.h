/*
 * Declares the widget instance record, the class record whose slots give each kind its behaviour,
 * and the operations on widgets, grouped by topic. A widget's kind is the vt pointer it carries.
 * The instance links into a tree through parent and the children array; the loader's default
 * builder walks up parent as each widget ends. Most operations take the widget as their first
 * argument.
 */
#pragma once
// The widget: one instance record shared by every visible element, and the constant class
// record of its kind. A kind extends the record by declaring a larger one that starts with a
// widget_t, and fills only the class slots it needs; the generic operations call a slot when
// it is set and run their default otherwise.
#include "core/darray.h"
#include "core/emitter.h"
#include "core/object.h"
#include "core/rect.h"
#include "core/value.h"
#include "core/wstr.h"
#include "framework/events/events.h"

// These types are only declared here, so the record and the slots can hold pointers to them
// without their headers.
typedef struct _widget_t widget_t;
typedef struct _widget_vtable_t widget_vtable_t;
typedef struct _style_t style_t;
typedef struct _self_layouter_t self_layouter_t;
typedef struct _children_layouter_t children_layouter_t;
typedef struct _assets_manager_t assets_manager_t;
typedef struct _widget_animator_t widget_animator_t;

// Bits of widget_vtable_t.flags.
typedef enum _widget_flag_t {
  // Each value is a separate bit, so a kind combines them with |. A scrollable and focusable kind
  // sets flags to WIDGET_FLAG_SCROLLABLE | WIDGET_FLAG_FOCUSABLE, which is 3.
  WIDGET_FLAG_SCROLLABLE = 1 << 0,
  WIDGET_FLAG_FOCUSABLE = 1 << 1,
  WIDGET_FLAG_INPUTABLE = 1 << 2,
  WIDGET_FLAG_SKIP_CHILDREN_FOCUS = 1 << 3,
  WIDGET_FLAG_SPACE_ACTIVATES = 1 << 4,
  WIDGET_FLAG_RETURN_ACTIVATES = 1 << 5,
  WIDGET_FLAG_WINDOW = 1 << 6,
  WIDGET_FLAG_WINDOW_MANAGER = 1 << 7,
  WIDGET_FLAG_STATIC_WINDOW = 1 << 8,
  WIDGET_FLAG_KEYBOARD = 1 << 9,
  WIDGET_FLAG_ALWAYS_PAINT = 1 << 10,
} widget_flag_t;

struct _widget_t {
  int32_t x;
  int32_t y;
  int32_t w;
  int32_t h;
  // The default builder treats NULL and an empty string alike as "no name" when it names a loaded
  // root.
  char* name;
  char* pointer_cursor;
  char* tr_text;
  char* style;  // NULL means "default"
  char* animation;

  // One-bit fields packed into bytes, so each holds only 0 or 1.
  uint8_t enable : 1;
  uint8_t feedback : 1;
  uint8_t visible : 1;
  uint8_t sensitive : 1;
  uint8_t focusable : 1;
  uint8_t with_focus_state : 1;
  uint8_t auto_adjust_size : 1;
  uint8_t focused : 1;

  uint8_t auto_created : 1;
  uint8_t dirty : 1;  // an invalidation of this widget is already on its way
  uint8_t floating : 1;
  uint8_t need_update_style : 1;

  int32_t ref_count;  // 0 or less: dead

  uint8_t initializing : 1;
  // The default builder sets this when it creates a widget and clears it at the widget's end, and
  // clears it on the root once more when loading finishes. It is 1 while the widget's properties
  // and children are still being reported.
  uint8_t loading : 1;
  uint8_t destroying : 1;

  char* state;
  uint8_t opacity;
  uint16_t dirty_rect_tolerance;
  wstr_t text;

  // Borrowed: the tree and the children that take pointer input, grabs and keys.
  widget_t* parent;
  widget_t* target;
  widget_t* grab_widget;
  int32_t grab_widget_count;
  widget_t* key_target;

  darray_t* children;  // first painted first, last hit first
  emitter_t* emitter;  // created on the first subscription
  style_t* style_obj;
  children_layouter_t* children_layouter;
  self_layouter_t* self_layouter;
  ve_object_t* custom_props;  // "object_default", created on the first unknown property
  const widget_vtable_t* vt;
  assets_manager_t* assets_manager;  // borrowed cache
};

typedef widget_t* (*widget_create_t)(widget_t* parent, int32_t x, int32_t y, int32_t w,
                                     int32_t h);
typedef ret_t (*widget_get_prop_t)(widget_t* widget, const char* name, value_t* v);
typedef ret_t (*widget_set_prop_t)(widget_t* widget, const char* name, const value_t* v);
typedef ret_t (*widget_invalidate_t)(widget_t* widget, const rect_t* r);
typedef widget_t* (*widget_find_target_t)(widget_t* widget, int32_t x, int32_t y);
typedef bool (*widget_is_point_in_t)(widget_t* widget, int32_t x, int32_t y);
typedef ret_t (*widget_get_offset_t)(widget_t* widget, int32_t* xoffset, int32_t* yoffset);
// One shape serves several slots: auto_adjust_size, on_re_translate, on_layout_children and
// on_destroy.
typedef ret_t (*widget_op_t)(widget_t* widget);
typedef ret_t (*widget_collect_focusable_t)(widget_t* widget, darray_t* all);
typedef ret_t (*widget_on_copy_t)(widget_t* widget, widget_t* other);
typedef ret_t (*widget_on_key_t)(widget_t* widget, key_event_t* e);
typedef ret_t (*widget_on_wheel_t)(widget_t* widget, wheel_event_t* e);
typedef ret_t (*widget_on_paint_t)(widget_t* widget, canvas_t* c);
typedef ret_t (*widget_on_pointer_t)(widget_t* widget, pointer_event_t* e);
// One shape serves adding and removing a child and attaching to and detaching from a parent.
typedef ret_t (*widget_on_child_t)(widget_t* widget, widget_t* child);
typedef ret_t (*widget_on_event_t)(widget_t* widget, event_t* e);
typedef const widget_vtable_t* (*widget_get_parent_vt_t)(void);

// The class record of a kind. Slots are not inherited: the parent kind only serves the type
// test. The reserved slot between on_wheel and on_re_translate is left out: nothing uses it.
struct _widget_vtable_t {
  // Every member has a default, so a record that is value-initialised, or that names only some
  // members, starts with every slot NULL and size and flags 0.
  uint32_t size = 0;
  const char* type = NULL;
  const char* const* clone_props = NULL;
  const char* const* persistent_props = NULL;
  // A combination of widget_flag_t bits.
  uint32_t flags = 0;
  const widget_vtable_t* parent = NULL;
  widget_get_parent_vt_t get_parent_vt = NULL;
  const char* cursor = NULL;

  widget_create_t create = NULL;
  widget_get_prop_t get_prop = NULL;
  widget_set_prop_t set_prop = NULL;
  widget_invalidate_t invalidate = NULL;
  widget_find_target_t find_target = NULL;
  widget_is_point_in_t is_point_in = NULL;
  widget_get_offset_t get_offset = NULL;
  widget_op_t auto_adjust_size = NULL;
  // Has the same shape as get_prop, so one function can serve both slots.
  widget_get_prop_t get_prop_default_value = NULL;
  widget_collect_focusable_t collect_focusable = NULL;
  widget_on_copy_t on_copy = NULL;
  widget_on_key_t on_keyup = NULL;
  widget_on_key_t on_keydown = NULL;
  widget_on_wheel_t on_wheel = NULL;
  widget_op_t on_re_translate = NULL;
  widget_on_paint_t on_paint_background = NULL;
  widget_on_paint_t on_paint_self = NULL;
  widget_on_paint_t on_paint_children = NULL;
  widget_on_paint_t on_paint_border = NULL;
  widget_on_paint_t on_paint_begin = NULL;
  widget_on_paint_t on_paint_end = NULL;
  widget_on_pointer_t on_pointer_down = NULL;
  widget_on_pointer_t on_pointer_move = NULL;
  widget_on_pointer_t on_pointer_up = NULL;
  widget_on_pointer_t on_context_menu = NULL;
  widget_op_t on_layout_children = NULL;
  widget_on_child_t on_add_child = NULL;
  widget_on_child_t on_remove_child = NULL;
  widget_on_child_t on_attach_parent = NULL;
  widget_on_child_t on_detach_parent = NULL;
  widget_on_event_t on_event = NULL;
  widget_on_event_t on_event_before_children = NULL;
  widget_op_t on_destroy = NULL;
};

// A plain pointer cast that checks nothing; it is right only for a record that starts with a
// widget_t.
#define WIDGET(w) ((widget_t*)(w))

/* class records and type tests */
const widget_vtable_t* widget_base_vt(void);
widget_vtable_t* widget_vtable_init(widget_vtable_t* vt, const widget_vtable_t* parent);
const widget_vtable_t* widget_vtable_get_parent(const widget_vtable_t* vt);
ret_t widget_set_vtable(widget_t* widget, const widget_vtable_t* vt);
const widget_vtable_t* widget_get_vtable(widget_t* widget);
bool widget_is_instance_of(widget_t* widget, const widget_vtable_t* vt);
widget_t* widget_cast(widget_t* widget);
// The default builder uses this to decide whether the loaded root gets EVT_WINDOW_LOAD.
bool widget_is_window(widget_t* widget);
bool widget_is_window_manager(widget_t* widget);
bool widget_is_static_window(widget_t* widget);
bool widget_is_scrollable(widget_t* widget);
bool widget_is_keyboard(widget_t* widget);
bool widget_is_normal_window(widget_t* widget);
bool widget_is_dialog(widget_t* widget);
bool widget_is_popup(widget_t* widget);
bool widget_is_overlay(widget_t* widget);
bool widget_is_system_bar(widget_t* widget);
bool widget_is_opened_dialog(widget_t* widget);
bool widget_is_opened_popup(widget_t* widget);
const char* const* widget_get_persistent_props(void);
// Shared slot: draws nothing.
ret_t widget_paint_null(widget_t* widget, canvas_t* c);

/* creation, references and destruction */
widget_t* widget_real_create(const widget_vtable_t* vt);
widget_t* widget_init(widget_t* widget, widget_t* parent, const widget_vtable_t* vt, int32_t x,
                      int32_t y, int32_t w, int32_t h);
widget_t* widget_create(widget_t* parent, const widget_vtable_t* vt, int32_t x, int32_t y,
                        int32_t w, int32_t h);
widget_t* widget_ref(widget_t* widget);
ret_t widget_unref(widget_t* widget);
// Detaches the widget and frees it from an idle callback once no other reference is held.
ret_t widget_destroy(widget_t* widget);
ret_t widget_destroy_async(widget_t* widget);
ret_t widget_destroy_sync(widget_t* widget);
ret_t widget_destroy_children(widget_t* widget);
// True while p is a widget that was initialised and not yet destroyed; reads nothing at p.
bool widget_is_live(const void* p);

/* children */
ret_t widget_add_child(widget_t* parent, widget_t* child);
ret_t widget_remove_child(widget_t* parent, widget_t* child);
ret_t widget_insert_child(widget_t* parent, uint32_t index, widget_t* child);
ret_t widget_restack(widget_t* widget, uint32_t index);
int32_t widget_count_children(widget_t* widget);
widget_t* widget_get_child(widget_t* widget, int32_t index);
int32_t widget_index_of(widget_t* widget);
typedef ret_t (*widget_visit_t)(void* ctx, widget_t* widget);
ret_t widget_foreach(widget_t* widget, widget_visit_t visit, void* ctx);

/* search */
widget_t* widget_find_child(widget_t* widget, const char* name);
widget_t* widget_lookup(widget_t* widget, const char* name, bool recursive);
widget_t* widget_lookup_by_type(widget_t* widget, const char* type, bool recursive);
widget_t* widget_find_parent_by_name(widget_t* widget, const char* name);
widget_t* widget_find_parent_by_type(widget_t* widget, const char* type);
bool widget_is_ancestor_of(widget_t* ancestor, widget_t* widget);
bool widget_is_direct_parent_of(widget_t* parent, widget_t* widget);
const char* widget_get_type(widget_t* widget);

/* window and window manager */
widget_t* widget_get_window(widget_t* widget);
widget_t* widget_get_window_manager(widget_t* widget);
void* widget_get_native_window(widget_t* widget);
bool widget_is_window_opened(widget_t* widget);
bool widget_is_window_loaded(widget_t* widget);
ret_t widget_set_need_relayout(widget_t* widget);
ret_t widget_set_need_relayout_children(widget_t* widget);
ret_t widget_ensure_visible_in_viewport(widget_t* widget);

/* copy and compare */
widget_t* widget_clone(widget_t* widget, widget_t* parent);
ret_t widget_copy(widget_t* widget, widget_t* other);
ret_t widget_copy_props(widget_t* widget, widget_t* other, const char* const* names);
bool widget_equal(widget_t* widget, widget_t* other);

/* grab, hit test and coordinates */
ret_t widget_grab(widget_t* widget, widget_t* child);
ret_t widget_ungrab(widget_t* widget, widget_t* child);
widget_t* widget_find_target(widget_t* widget, int32_t x, int32_t y);
widget_t* widget_find_target_default(widget_t* widget, int32_t x, int32_t y);
bool widget_is_point_in(widget_t* widget, int32_t x, int32_t y, bool is_local);
// The scroll offset: the class get_offset slot, else its "xoffset" and "yoffset" properties;
// 0, 0 for a widget that has neither.
ret_t widget_get_offset(widget_t* widget, int32_t* xoffset, int32_t* yoffset);
ret_t widget_to_local(widget_t* widget, point_t* p);
ret_t widget_to_ancestor(widget_t* widget, widget_t* ancestor, point_t* p);
ret_t widget_to_global(widget_t* widget, point_t* p);
ret_t widget_to_screen(widget_t* widget, point_t* p);

/* invalidation: the painting layer's window manager turns the reports into dirty rectangles */
ret_t widget_invalidate(widget_t* widget, const rect_t* r);
// The default builder calls this on the root with a NULL rectangle once the tree is built.
ret_t widget_invalidate_force(widget_t* widget, const rect_t* r);
ret_t widget_invalidate_default(widget_t* widget, const rect_t* r);

/* events and dispatch */
uint32_t widget_on(widget_t* widget, uint32_t type, event_handler_t on_event, void* ctx);
uint32_t widget_on_with_tag(widget_t* widget, uint32_t type, event_handler_t on_event, void* ctx,
                            uint32_t tag);
uint32_t widget_child_on(widget_t* widget, const char* name, uint32_t type,
                         event_handler_t on_event, void* ctx);
ret_t widget_off(widget_t* widget, uint32_t id);
ret_t widget_off_by_func(widget_t* widget, uint32_t type, event_handler_t on_event, void* ctx);
ret_t widget_off_by_ctx(widget_t* widget, void* ctx);
ret_t widget_off_by_tag(widget_t* widget, uint32_t tag);
// The default builder sends EVT_WIDGET_LOAD through this to each widget as it ends.
ret_t widget_dispatch(widget_t* widget, event_t* e);
ret_t widget_dispatch_simple_event(widget_t* widget, uint32_t type);
ret_t widget_dispatch_async(widget_t* widget, event_t* e);
// The default builder sends EVT_WINDOW_LOAD through this to a window root.
ret_t widget_dispatch_recursive(widget_t* widget, event_t* e);
ret_t widget_dispatch_model_event(widget_t* widget, const char* name, const char* change_type,
                                  ve_object_t* model);
ret_t widget_dispatch_to_target(widget_t* widget, event_t* e);
ret_t widget_dispatch_to_target_chain(widget_t* widget, event_t* e);
ret_t widget_dispatch_to_key_target(widget_t* widget, event_t* e);
ret_t widget_on_event_before_children(widget_t* widget, event_t* e);
uint32_t widget_add_timer(widget_t* widget, timer_func_t on_timer, uint32_t duration_ms);
ret_t widget_remove_timer(widget_t* widget, uint32_t id);
uint32_t widget_add_idle(widget_t* widget, idle_func_t on_idle);
ret_t widget_remove_idle(widget_t* widget, uint32_t id);
ret_t widget_move(widget_t* widget, int32_t x, int32_t y);
ret_t widget_resize(widget_t* widget, int32_t w, int32_t h);
ret_t widget_move_resize_ex(widget_t* widget, int32_t x, int32_t y, int32_t w, int32_t h,
                            bool update_layout);
ret_t widget_move_resize(widget_t* widget, int32_t x, int32_t y, int32_t w, int32_t h);
ret_t widget_move_to_center(widget_t* widget);

/* properties */
ret_t widget_get_prop(widget_t* widget, const char* name, value_t* v);
// object_widget passes every write through here except "$widget".
ret_t widget_set_prop(widget_t* widget, const char* name, const value_t* v);
ret_t widget_get_prop_default_value(widget_t* widget, const char* name, value_t* v);
ret_t widget_set_props(widget_t* widget, const char* params);
ret_t widget_exec(widget_t* widget, const char* action);
// The default builder passes each description property through here as text and ignores the
// answer.
ret_t widget_set_prop_str(widget_t* widget, const char* name, const char* v);
const char* widget_get_prop_str(widget_t* widget, const char* name, const char* defval);
ret_t widget_set_prop_int(widget_t* widget, const char* name, int32_t v);
int32_t widget_get_prop_int(widget_t* widget, const char* name, int32_t defval);
ret_t widget_set_prop_float(widget_t* widget, const char* name, float v);
float widget_get_prop_float(widget_t* widget, const char* name, float defval);
ret_t widget_set_prop_bool(widget_t* widget, const char* name, bool v);
bool widget_get_prop_bool(widget_t* widget, const char* name, bool defval);
ret_t widget_set_prop_pointer(widget_t* widget, const char* name, void* v);
ret_t widget_set_prop_pointer_ex(widget_t* widget, const char* name, void* v,
                                 ve_destroy_t destroy);
void* widget_get_prop_pointer(widget_t* widget, const char* name);

/* value and text */
float widget_get_value(widget_t* widget);
ret_t widget_set_value(widget_t* widget, float value);
ret_t widget_add_value(widget_t* widget, float delta);
int32_t widget_get_value_int(widget_t* widget);
ret_t widget_set_value_int(widget_t* widget, int32_t value);
ret_t widget_add_value_int(widget_t* widget, int32_t delta);
ret_t widget_animate_value_to(widget_t* widget, float value, uint32_t duration);
ret_t widget_animate_prop_float_to(widget_t* widget, const char* name, float value,
                                   uint32_t duration);
const wchar16_t* widget_get_text(widget_t* widget);
ret_t widget_set_text(widget_t* widget, const wchar16_t* text);
ret_t widget_set_text_ex(widget_t* widget, const wchar16_t* text, bool check_diff);
ret_t widget_set_text_utf8(widget_t* widget, const char* text);
ret_t widget_set_text_utf8_ex(widget_t* widget, const char* text, bool check_diff);
// NOT_MODIFIED when the text already reads so.
ret_t widget_set_text_utf8_internal(widget_t* widget, const char* text, bool check_diff);
ret_t widget_get_text_utf8(widget_t* widget, char* text, uint32_t size);
ret_t widget_set_child_text_utf8(widget_t* widget, const char* name, const char* text);
ret_t widget_get_child_text_utf8(widget_t* widget, const char* name, char* text, uint32_t size);
ret_t widget_set_child_text_with_double(widget_t* widget, const char* name, const char* format,
                                        double value);
ret_t widget_set_child_text_with_int(widget_t* widget, const char* name, const char* format,
                                     uint32_t value);
ret_t widget_set_tr_text(widget_t* widget, const char* text);
ret_t widget_re_translate(widget_t* widget);

/* flags and fields */
ret_t widget_set_enable(widget_t* widget, bool enable);
ret_t widget_set_visible(widget_t* widget, bool visible);
ret_t widget_set_visible_only(widget_t* widget, bool visible);
ret_t widget_set_sensitive(widget_t* widget, bool sensitive);
ret_t widget_set_focusable(widget_t* widget, bool focusable);
ret_t widget_set_feedback(widget_t* widget, bool feedback);
ret_t widget_set_floating(widget_t* widget, bool floating);
ret_t widget_set_auto_adjust_size(widget_t* widget, bool auto_adjust_size);
ret_t widget_set_focused(widget_t* widget, bool focused);
ret_t widget_set_state(widget_t* widget, const char* state);
// 256 and above are clamped to 255 (opaque), negative values to 0.
ret_t widget_set_opacity(widget_t* widget, int32_t opacity);
ret_t widget_set_dirty_rect_tolerance(widget_t* widget, uint16_t dirty_rect_tolerance);
// The default builder calls this only for a root whose name is NULL or empty.
ret_t widget_set_name(widget_t* widget, const char* name);
ret_t widget_set_pointer_cursor(widget_t* widget, const char* cursor);
const char* widget_get_pointer_cursor(widget_t* widget);
ret_t widget_set_animation(widget_t* widget, const char* animation);
ret_t widget_set_x(widget_t* widget, int32_t x, bool update_layout);
ret_t widget_set_y(widget_t* widget, int32_t y, bool update_layout);
ret_t widget_set_w(widget_t* widget, int32_t w, bool update_layout);
ret_t widget_set_h(widget_t* widget, int32_t h, bool update_layout);
bool widget_is_visible(widget_t* widget);
bool widget_get_enable(widget_t* widget);
bool widget_get_sensitive(widget_t* widget);
bool widget_get_floating(widget_t* widget);
bool widget_get_feedback(widget_t* widget);
bool widget_get_auto_adjust_size(widget_t* widget);
bool widget_get_with_focus_state(widget_t* widget);
bool widget_get_focusable(widget_t* widget);

/* focus: the keyboard focus path from the window manager down to the focused widget */
bool widget_is_focusable(widget_t* widget);
ret_t widget_set_focused_internal(widget_t* widget, bool focused);
ret_t widget_blur_path_down(widget_t* widget);

/* animators, run by the widget animator manager */
ret_t widget_create_animator(widget_t* widget, const char* animation);
ret_t widget_start_animator(widget_t* widget, const char* name);
ret_t widget_stop_animator(widget_t* widget, const char* name);
ret_t widget_pause_animator(widget_t* widget, const char* name);
ret_t widget_destroy_animator(widget_t* widget, const char* name);
widget_animator_t* widget_find_animator(widget_t* widget, const char* name);
ret_t widget_set_animator_time_scale(widget_t* widget, const char* name, float time_scale);

/* styles */
ret_t widget_use_style(widget_t* widget, const char* style);
ret_t widget_set_style(widget_t* widget, const char* state_and_name, const value_t* value);
const char* widget_get_state_for_style(widget_t* widget, bool active, bool checked);
ret_t widget_set_need_update_style(widget_t* widget);
ret_t widget_set_need_update_style_recursive(widget_t* widget);
ret_t widget_ensure_style_recursive(widget_t* widget);
ret_t widget_create_style_object(widget_t* widget);
ret_t widget_destroy_style_object(widget_t* widget);

// The script engine installs how an "on:<event>" property attaches a handler; without one such
// properties answer NOT_FOUND.
typedef ret_t (*widget_on_handler_installer_t)(widget_t* widget, const char* name,
                                               const value_t* v);
ret_t widget_set_on_handler_installer(widget_on_handler_installer_t installer);

/* layout */
ret_t widget_layout(widget_t* widget);
ret_t widget_layout_self(widget_t* widget);
ret_t widget_layout_children(widget_t* widget);
ret_t widget_layout_children_default(widget_t* widget);
ret_t widget_layout_floating_children(widget_t* widget);
ret_t widget_get_children_for_layout(widget_t* widget, darray_t* result, bool keep_disable,
                                     bool keep_invisible);
ret_t widget_auto_adjust_size(widget_t* widget);
ret_t widget_set_self_layout(widget_t* widget, const char* params);
ret_t widget_set_children_layout(widget_t* widget, const char* params);
ret_t widget_set_self_layout_params(widget_t* widget, const char* x, const char* y, const char* w,
                                    const char* h);
ret_t widget_reset_self_layout(widget_t* widget);
