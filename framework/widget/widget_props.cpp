// Reading and writing widget properties by name: the built-in names of every widget, then the
// kind's own, then a few prefixes, and finally the widget's custom property object.
#include "core/log.h"
#include "core/object_default.h"
#include "core/text_form.h"
#include "core/tokenizer.h"
#include "core/utils.h"
#include "framework/input/widget_input.h"
#include "framework/layout/children_layouter.h"
#include "framework/layout/self_layouter.h"
#include "framework/widget/widget.h"

namespace {

const char* const ANIMATE_PREFIX = "animate:";
const char* const ANIMATING_TIME = "animating_time";
const char* const ANIMATING_TIME_PROP = "animate:animating_time";
const int32_t DEFAULT_ANIMATING_TIME = 500;
const char* const ON_PREFIX = "on:";
const char* const GLOBAL_VARS_CHANGED = "global_vars_changed";
// Both prefixes are six characters, so one offset strips either: "style:normal:bg_color" leaves
// "normal:bg_color".
const uint32_t STYLE_PREFIX_LEN = 6;  // "style:" and "style."
const uint32_t ACTION_NAME_MAX = 30;
const uint32_t PROPS_NAME_MAX = 30;
// Reported by widget_get_prop_default_value for "dirty_rect_tolerance".
const uint16_t DEFAULT_DIRTY_RECT_TOLERANCE = 4;
// Default opacity reported by widget_get_prop_default_value.
const int32_t OPAQUE = 255;

// Set by widget_set_on_handler_installer; while it is NULL every "on:" write ends in
// RET_NOT_FOUND.
widget_on_handler_installer_t s_on_handler_installer = NULL;

typedef ret_t (*prop_get_t)(widget_t* widget, value_t* v);
typedef ret_t (*prop_set_t)(widget_t* widget, const value_t* v);

// A NULL get makes a row write-only and a NULL set makes it read-only; find_row still matches such
// rows, so the caller must check the pointer.
struct prop_row_t {
  const char* name;
  prop_get_t get;
  prop_set_t set;
};

ret_t answer_bool(value_t* v, bool b) {
  value_set_bool(v, b);
  return RET_OK;
}

ret_t answer_int(value_t* v, int32_t n) {
  value_set_int(v, n);
  return RET_OK;
}

ret_t answer_str(value_t* v, const char* s) {
  value_set_str(v, s);
  return RET_OK;
}

// With no layouter this answers RET_NOT_FOUND, and widget_get_prop then falls through to the later
// stages instead of reporting an empty string.
ret_t answer_layouter_text(value_t* v, const char* text, bool has_layouter) {
  if (!has_layouter) return RET_NOT_FOUND;
  return answer_str(v, text);
}

// The built-ins read and written before the kind is asked.
const prop_row_t s_props[] = {
    {"x", [](widget_t* w, value_t* v) { return answer_int(v, w->x); },
     [](widget_t* w, const value_t* v) { return widget_set_x(w, value_int(v), true); }},
    {"y", [](widget_t* w, value_t* v) { return answer_int(v, w->y); },
     [](widget_t* w, const value_t* v) { return widget_set_y(w, value_int(v), true); }},
    {"w", [](widget_t* w, value_t* v) { return answer_int(v, w->w); },
     [](widget_t* w, const value_t* v) { return widget_set_w(w, value_int(v), true); }},
    {"h", [](widget_t* w, value_t* v) { return answer_int(v, w->h); },
     [](widget_t* w, const value_t* v) { return widget_set_h(w, value_int(v), true); }},
    {"opacity", [](widget_t* w, value_t* v) { return answer_int(v, w->opacity); },
     [](widget_t* w, const value_t* v) { return widget_set_opacity(w, value_int(v)); }},
    {"visible", [](widget_t* w, value_t* v) { return answer_bool(v, w->visible); },
     [](widget_t* w, const value_t* v) { return widget_set_visible(w, value_bool(v)); }},
    {"sensitive", [](widget_t* w, value_t* v) { return answer_bool(v, w->sensitive); },
     [](widget_t* w, const value_t* v) { return widget_set_sensitive(w, value_bool(v)); }},
    {"floating", [](widget_t* w, value_t* v) { return answer_bool(v, w->floating); },
     [](widget_t* w, const value_t* v) { return widget_set_floating(w, value_bool(v)); }},
    {"focusable", [](widget_t* w, value_t* v) { return answer_bool(v, widget_is_focusable(w)); },
     [](widget_t* w, const value_t* v) { return widget_set_focusable(w, value_bool(v)); }},
    {"focused", [](widget_t* w, value_t* v) { return answer_bool(v, w->focused); }, NULL},
    {"with_focus_state", [](widget_t* w, value_t* v) { return answer_bool(v, w->with_focus_state); },
     [](widget_t* w, const value_t* v) {
       // Stored directly with no setter call; the redraw comes only from the invalidate at the end
       // of widget_set_prop.
       w->with_focus_state = value_bool(v);
       return RET_OK;
     }},
    {"dirty_rect_tolerance",
     [](widget_t* w, value_t* v) { return answer_int(v, w->dirty_rect_tolerance); },
     [](widget_t* w, const value_t* v) {
       // The cast wraps out-of-range input: -1 becomes 65535 and 70000 becomes 4464.
       return widget_set_dirty_rect_tolerance(w, (uint16_t)value_int(v));
     }},
    {"style", [](widget_t* w, value_t* v) { return answer_str(v, w->style); },
     [](widget_t* w, const value_t* v) { return widget_use_style(w, value_str(v)); }},
    {"enable", [](widget_t* w, value_t* v) { return answer_bool(v, w->enable); },
     [](widget_t* w, const value_t* v) { return widget_set_enable(w, value_bool(v)); }},
    {"feedback", [](widget_t* w, value_t* v) { return answer_bool(v, w->feedback); },
     [](widget_t* w, const value_t* v) { return widget_set_feedback(w, value_bool(v)); }},
    {"auto_adjust_size", [](widget_t* w, value_t* v) { return answer_bool(v, w->auto_adjust_size); },
     [](widget_t* w, const value_t* v) { return widget_set_auto_adjust_size(w, value_bool(v)); }},
    {"name", [](widget_t* w, value_t* v) { return answer_str(v, w->name); },
     [](widget_t* w, const value_t* v) { return widget_set_name(w, value_str(v)); }},
    {"animation", [](widget_t* w, value_t* v) { return answer_str(v, w->animation); },
     [](widget_t* w, const value_t* v) { return widget_set_animation(w, value_str(v)); }},
    {"pointer_cursor", [](widget_t* w, value_t* v) { return answer_str(v, w->pointer_cursor); },
     [](widget_t* w, const value_t* v) { return widget_set_pointer_cursor(w, value_str(v)); }},
    {"loading", [](widget_t* w, value_t* v) { return answer_bool(v, w->loading); }, NULL},
    {"self_layout",
     [](widget_t* w, value_t* v) {
       return answer_layouter_text(v, self_layouter_to_string(w->self_layouter),
                                   w->self_layouter != NULL);
     },
     [](widget_t* w, const value_t* v) { return widget_set_self_layout(w, value_str(v)); }},
    {"children_layout",
     [](widget_t* w, value_t* v) {
       return answer_layouter_text(v, children_layouter_to_string(w->children_layouter),
                                   w->children_layouter != NULL);
     },
     [](widget_t* w, const value_t* v) { return widget_set_children_layout(w, value_str(v)); }},
    {"layout", NULL,
     [](widget_t* w, const value_t* v) { return widget_set_children_layout(w, value_str(v)); }},
    {"tr_text", NULL,
     [](widget_t* w, const value_t* v) { return widget_set_tr_text(w, value_str(v)); }},
};

// Read only after the kind had its turn.
const prop_row_t s_late_props[] = {
    {"layout_w", [](widget_t* w, value_t* v) { return answer_int(v, w->w); }, NULL},
    {"layout_h", [](widget_t* w, value_t* v) { return answer_int(v, w->h); }, NULL},
    {"tr_text", [](widget_t* w, value_t* v) { return answer_str(v, w->tr_text); }, NULL},
    {"text",
     [](widget_t* w, value_t* v) {
       // Read only after the kind declined, so a kind that answers "text" itself takes precedence
       // over this buffer.
       value_set_wstr(v, w->text.str);
       return RET_OK;
     },
     NULL},
    {"state_for_style",
     [](widget_t* w, value_t* v) {
       // Both flags are passed as false for this read.
       return answer_str(v, widget_get_state_for_style(w, false, false));
     },
     NULL},
};

// Linear scan in table order; comparing the first character skips most strcmp calls, and the first
// matching row wins.
template <size_t N>
const prop_row_t* find_row(const prop_row_t (&rows)[N], const char* name) {
  for (const prop_row_t& row : rows) {
    if (row.name[0] == name[0] && strcmp(row.name, name) == 0) return &row;
  }
  return NULL;
}

// RET_NOT_FOUND covers both a missing name and a row without a getter.
template <size_t N>
ret_t get_from(const prop_row_t (&rows)[N], widget_t* widget, const char* name, value_t* v) {
  const prop_row_t* row = find_row(rows, name);
  return row != NULL && row->get != NULL ? row->get(widget, v) : RET_NOT_FOUND;
}

struct action_row_t {
  const char* name;
  ret_t (*run)(widget_t* widget, const char* arg);
};

// Actions recognised by widget_exec; each receives the text after the first colon, or NULL.
const action_row_t s_actions[] = {
    {"start_animator", widget_start_animator},
    {"stop_animator", widget_stop_animator},
    {"pause_animator", widget_pause_animator},
    {"destroy_animator", widget_destroy_animator},
};

struct default_row_t {
  const char* name;
  void (*set)(value_t* v);
};

// Values widget_get_prop_default_value reports before asking the kind.
const default_row_t s_defaults[] = {
    {"x", [](value_t* v) { value_set_int32(v, 0); }},
    {"y", [](value_t* v) { value_set_int32(v, 0); }},
    {"w", [](value_t* v) { value_set_int32(v, 0); }},
    {"h", [](value_t* v) { value_set_int32(v, 0); }},
    {"opacity", [](value_t* v) { value_set_int32(v, OPAQUE); }},
    {"visible", [](value_t* v) { value_set_bool(v, true); }},
    {"sensitive", [](value_t* v) { value_set_bool(v, true); }},
    {"enable", [](value_t* v) { value_set_bool(v, true); }},
    {"floating", [](value_t* v) { value_set_bool(v, false); }},
    {"focusable", [](value_t* v) { value_set_bool(v, false); }},
    {"with_focus_state", [](value_t* v) { value_set_bool(v, false); }},
    {"focused", [](value_t* v) { value_set_bool(v, false); }},
    {"feedback", [](value_t* v) { value_set_bool(v, false); }},
    {"auto_adjust_size", [](value_t* v) { value_set_bool(v, false); }},
    {"dirty_rect_tolerance", [](value_t* v) { value_set_int(v, DEFAULT_DIRTY_RECT_TOLERANCE); }},
    {"style", [](value_t* v) { value_set_str(v, NULL); }},
    {"name", [](value_t* v) { value_set_str(v, NULL); }},
    {"animation", [](value_t* v) { value_set_str(v, NULL); }},
    {"self_layout", [](value_t* v) { value_set_str(v, NULL); }},
    {"children_layout", [](value_t* v) { value_set_str(v, NULL); }},
    {"text", [](value_t* v) { value_set_wstr(v, NULL); }},
};

// An empty prefix matches any name.
bool has_prefix(const char* name, const char* prefix) {
  return strncmp(name, prefix, strlen(prefix)) == 0;
}

bool is_style_prefix(const char* name) {
  return has_prefix(name, "style:") || has_prefix(name, "style.");
}

ret_t widget_animate_prop_from_name(widget_t* widget, const char* name, const value_t* v) {
  // The duration comes from the widget's own "animate:animating_time" property, stored by
  // widget_set_prop as an ordinary property, else 500.
  int32_t duration = widget_get_prop_int(widget, ANIMATING_TIME_PROP, DEFAULT_ANIMATING_TIME);
  // The prefix is stripped, so writing 3 to "animate:value" animates "value" to 3.
  return widget_animate_prop_float_to(widget, name + strlen(ANIMATE_PREFIX), value_float32(v),
                                      (uint32_t)duration);
}

ret_t widget_install_on_handler(widget_t* widget, const char* name, const value_t* v) {
  // "on:click" gives "click"; event_from_name returning 0 means the name is not a known event.
  const char* event = name + strlen(ON_PREFIX);
  // Changes of the scripts' global variables are no widget event; the engine subscribes them.
  if (strcmp(event, GLOBAL_VARS_CHANGED) != 0 && event_from_name(event) == 0) {
    log_debug("not found event %s\n", name);
    return RET_NOT_FOUND;
  }
  if (s_on_handler_installer == NULL) return RET_NOT_FOUND;
  return s_on_handler_installer(widget, name, v);
}

// The last steps of a write that nothing else took: a handler, or a custom property.
ret_t widget_set_custom_prop(widget_t* widget, const char* name, const value_t* v) {
  // The property object is created lazily, even for "on:" writes that never store into it.
  if (widget->custom_props == NULL) {
    widget->custom_props = object_default_create();
    return_value_if_fail(widget->custom_props != NULL, RET_OOM);
  }
  if (has_prefix(name, ON_PREFIX)) return widget_install_on_handler(widget, name, v);
  return ve_object_set_prop(widget->custom_props, name, v);
}

}  // namespace

ret_t widget_set_on_handler_installer(widget_on_handler_installer_t installer) {
  s_on_handler_installer = installer;
  return RET_OK;
}

// "start_animator:move" gives length 14 and argument "move"; without a colon the whole string is
// the name and the argument is NULL.
ret_t widget_exec(widget_t* widget, const char* action) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  if (action == NULL) return RET_NOT_FOUND;
  const char* colon = strchr(action, ':');
  size_t len = colon != NULL ? (size_t)(colon - action) : strlen(action);
  return_value_if_fail(len <= ACTION_NAME_MAX, RET_BAD_PARAMS);
  const char* arg = colon != NULL ? colon + 1 : NULL;
  for (const action_row_t& row : s_actions) {
    // Comparing the length first keeps a shorter action such as "stop" from matching the prefix of
    // "stop_animator".
    if (strlen(row.name) == len && strncmp(row.name, action, len) == 0) {
      return row.run(widget, arg);
    }
  }
  return RET_NOT_FOUND;
}

ret_t widget_set_prop(widget_t* widget, const char* name, const value_t* v) {
  return_value_if_fail(widget != NULL && name != NULL && v != NULL && widget->vt != NULL,
                       RET_BAD_PARAMS);
  // An "exec" value naming an action runs it and returns without any prop events; otherwise "exec"
  // goes on through the normal path like any other name.
  if (strcmp(name, "exec") == 0) {
    ret_t ret = widget_exec(widget, value_str(v));
    if (ret != RET_NOT_FOUND) return ret;
  }
  prop_change_event_t e;
  // The same event object is reused for EVT_PROP_CHANGED later, keeping the name and value.
  prop_change_event_init(&e, EVT_PROP_WILL_CHANGE, name, (value_t*)v);
  widget_dispatch(widget, &e.e);

  ret_t ret = RET_NOT_FOUND;
  const prop_row_t* row = find_row(s_props, name);
  if (row != NULL && row->set != NULL) {
    ret_t set_ret = row->set(widget, v);
    // A "style" write returns before the kind sees it and without the changed event or the
    // invalidate.
    if (strcmp(name, "style") == 0) return set_ret;
    ret = RET_OK;
  } else if (has_prefix(name, ANIMATE_PREFIX) &&
             strcmp(name + strlen(ANIMATE_PREFIX), ANIMATING_TIME) != 0) {
    return widget_animate_prop_from_name(widget, name, v);
  }

  // The kind is told about every write, even one a built-in row already took; its answer counts
  // only when no row did.
  if (widget->vt->set_prop != NULL) {
    ret_t class_ret = widget->vt->set_prop(widget, name, v);
    if (ret == RET_NOT_FOUND) ret = class_ret;
  }

  if (ret == RET_NOT_FOUND) {
    // The "focused" row has no setter, so a write of "focused" or "focus" the kind ignores lands
    // here.
    if (strcmp(name, "focused") == 0 || strcmp(name, "focus") == 0) {
      widget_set_focused(widget, value_bool(v));
      ret = RET_OK;
    } else if (strcmp(name, "text") == 0) {
      wstr_from_value(&widget->text, v);
      ret = RET_OK;
    } else if (strcmp(name, "exec") == 0) {
      // No action and no taker: "exec" is never stored as a custom property.
      return RET_NOT_FOUND;
    } else if (is_style_prefix(name)) {
      // Returns straight from widget_set_style with no changed event or invalidate.
      return widget_set_style(widget, name + STYLE_PREFIX_LEN, v);
    } else {
      ret = widget_set_custom_prop(widget, name, v);
      if (ret == RET_OK && strcmp(name, "grab_keys") == 0) widget_on_grab_keys_changed(widget, v);
    }
  }

  // Any result except RET_NOT_FOUND, including an error code, raises the changed event and
  // invalidates the whole widget.
  if (ret != RET_NOT_FOUND) {
    e.e.type = EVT_PROP_CHANGED;
    widget_dispatch(widget, &e.e);
    widget_invalidate(widget, NULL);
  }
  return ret;
}

ret_t widget_get_prop(widget_t* widget, const char* name, value_t* v) {
  return_value_if_fail(widget != NULL && name != NULL && v != NULL && widget->vt != NULL,
                       RET_BAD_PARAMS);
  ret_t ret = get_from(s_props, widget, name, v);
  // The kind is never asked for the layouter names, so a missing layouter cannot be answered by
  // it.
  bool is_layouter_name = strcmp(name, "self_layout") == 0 || strcmp(name, "children_layout") == 0;
  if (ret == RET_NOT_FOUND && !is_layouter_name && widget->vt->get_prop != NULL) {
    ret = widget->vt->get_prop(widget, name, v);
  }
  // Late rows are read only when the kind declined, so a kind can override "text" or "layout_w".
  if (ret == RET_NOT_FOUND) ret = get_from(s_late_props, widget, name, v);
  if (ret == RET_NOT_FOUND && widget->custom_props != NULL) {
    ret = ve_object_get_prop(widget->custom_props, name, v);
  }
  // "type" comes last, so a kind or custom property named "type" shadows the class type.
  if (ret == RET_NOT_FOUND && strcmp(name, "type") == 0) ret = answer_str(v, widget->vt->type);
  return ret;
}

ret_t widget_get_prop_default_value(widget_t* widget, const char* name, value_t* v) {
  return_value_if_fail(widget != NULL && name != NULL && v != NULL && widget->vt != NULL,
                       RET_BAD_PARAMS);
  // The shared table wins over the kind for every name it lists.
  for (const default_row_t& row : s_defaults) {
    if (strcmp(row.name, name) == 0) {
      row.set(v);
      return RET_OK;
    }
  }
  if (widget->vt->get_prop_default_value != NULL) {
    return widget->vt->get_prop_default_value(widget, name, v);
  }
  return RET_NOT_FOUND;
}

// Input such as "text=hi&x=10" is split on both '&' and '=', so tokens alternate name, value:
// "a=b=c" sets a to b and drops c.
ret_t widget_set_props(widget_t* widget, const char* params) {
  return_value_if_fail(widget != NULL && params != NULL, RET_BAD_PARAMS);
  tokenizer_t t;
  return_value_if_fail(tokenizer_init(&t, params, ve_strlen(params), "&=") != NULL, RET_OOM);
  char name[PROPS_NAME_MAX + 1];
  while (tokenizer_has_more(&t)) {
    // Names longer than PROPS_NAME_MAX are cut to that length before the lookup.
    ve_strncpy(name, tokenizer_next(&t), PROPS_NAME_MAX);
    // A trailing name without a value is ignored.
    if (!tokenizer_has_more(&t)) break;
    const char* value = tokenizer_next(&t);
    // Each write's result is ignored; the function reports RET_OK once the tokenizer starts.
    widget_set_prop_str(widget, name, value);
  }
  tokenizer_deinit(&t);
  return RET_OK;
}
