/*
 * A style that keeps run-time values as a list of states, each holding a list of named items.
 * Reads look in the state that the wrapped default style reports and then ask that default style.
 * Setters create states and items on first use and append them, so both lists keep their first-set
 * order. The vtable routes generic style calls here, with set pointing at style_mutable_set_value.
 * The mutable style owns its name, its items and its default style, and destroys them together.
 */
#include "framework/style/style_mutable.h"

#include <cstring>

#include "core/mem.h"
#include "core/utils.h"
#include "graphics/gradient.h"

namespace {

// Fields are 32 bytes, so at most 31 characters are kept and the last byte is always the
// terminator; a longer state or item name is cut.
void copy_name(char* field, const char* text) {
  strncpy(field, text, 31);
  field[31] = '\0';
}

// Own values are looked up under the default style's current state, so a widget in state pressed
// reads the items set for pressed; with no default style, or no state reported, normal is used.
const char* current_state(style_mutable_t* m) {
  const char* state = m->default_style != NULL ? style_get_style_state(m->default_style) : NULL;
  return state != NULL ? state : "normal";
}

widget_state_style_t* find_state(style_mutable_t* m, const char* state) {
  for (widget_state_style_t* e = m->styles; e != NULL; e = e->next) {
    // Comparing only 31 characters matches what copy_name keeps, so a longer name still finds the
    // item stored under its cut form.
    if (strncmp(e->state, state, 31) == 0) return e;
  }
  return NULL;
}

style_item_t* find_item(widget_state_style_t* e, const char* name) {
  for (style_item_t* i = e != NULL ? e->items : NULL; i != NULL; i = i->next) {
    if (strncmp(i->name, name, 31) == 0) return i;
  }
  return NULL;
}

const value_t* current_value(style_t* s, const char* name) {
  style_mutable_t* m = style_mutable_cast(s);
  return_value_if_fail(m != NULL && name != NULL, NULL);
  style_item_t* item = find_item(find_state(m, current_state(m)), name);
  return item != NULL ? &item->value : NULL;
}

void destroy_items(style_item_t* item) {
  while (item != NULL) {
    style_item_t* next = item->next;
    value_reset(&item->value);
    VE_FREE(item);
    item = next;
  }
}

void destroy_state(widget_state_style_t* e) {
  destroy_items(e->items);
  VE_FREE(e);
}

bool mutable_is_valid(style_t* s) {
  style_mutable_t* m = style_mutable_cast(s);
  return_value_if_fail(m != NULL, false);
  // Valid when an own state matches the current state, or else when the default style is valid.
  return find_state(m, current_state(m)) != NULL || style_is_valid(m->default_style);
}

// Every getter follows the same order: the own item for the current state, then the default style,
// then defval. For example, with no own item and a NULL default style, defval is returned.
int32_t mutable_get_int(style_t* s, const char* name, int32_t defval) {
  const value_t* v = current_value(s, name);
  if (v != NULL) return value_int32(v);
  style_mutable_t* m = style_mutable_cast(s);
  return m != NULL && m->default_style != NULL ? style_get_int(m->default_style, name, defval)
                                               : defval;
}

uint32_t mutable_get_uint(style_t* s, const char* name, uint32_t defval) {
  const value_t* v = current_value(s, name);
  if (v != NULL) return value_uint32(v);
  style_mutable_t* m = style_mutable_cast(s);
  return m != NULL && m->default_style != NULL ? style_get_uint(m->default_style, name, defval)
                                               : defval;
}

const char* mutable_get_str(style_t* s, const char* name, const char* defval) {
  const value_t* v = current_value(s, name);
  if (v != NULL) return value_str(v);
  style_mutable_t* m = style_mutable_cast(s);
  return m != NULL && m->default_style != NULL ? style_get_str(m->default_style, name, defval)
                                               : defval;
}

color_t mutable_get_color(style_t* s, const char* name, color_t defval) {
  const value_t* v = current_value(s, name);
  if (v != NULL) {
    color_t c;
    // Colours are stored as a 32-bit number, so the own item's uint32 reading becomes the colour.
    c.color = value_uint32(v);
    return c;
  }
  style_mutable_t* m = style_mutable_cast(s);
  return m != NULL && m->default_style != NULL ? style_get_color(m->default_style, name, defval)
                                               : defval;
}

gradient_t* mutable_get_gradient(style_t* s, const char* name, gradient_t* out) {
  const value_t* v = current_value(s, name);
  if (v != NULL) {
    // An own item of any other type gives NULL without asking the default style, because only a
    // missing item falls through.
    if (v->type == VALUE_TYPE_GRADIENT && value_gradient(v) != NULL) {
      binary_data_t* b = value_gradient(v);
      return gradient_init_from_binary(out, b->data, b->size);
    }
    if (v->type == VALUE_TYPE_INT32 || v->type == VALUE_TYPE_UINT32) {
      color_t c;
      c.color = value_uint32(v);
      return gradient_init_simple(out, c);
    }
    return NULL;
  }
  style_mutable_t* m = style_mutable_cast(s);
  return m != NULL && m->default_style != NULL ? style_get_gradient(m->default_style, name, out)
                                               : NULL;
}

ret_t mutable_update_from_theme(style_t* s, theme_t* t, const char* widget_type,
                                const char* name, const char* state) {
  style_mutable_t* m = style_mutable_cast(s);
  return_value_if_fail(m != NULL && m->default_style != NULL, RET_BAD_PARAMS);
  // Theme updates and state notifications go to the default style, which is also where
  // current_value gets the current state.
  return style_update_from_theme(m->default_style, t, widget_type, name, state);
}

ret_t mutable_notify_widget_state_changed(style_t* s, widget_t* widget) {
  style_mutable_t* m = style_mutable_cast(s);
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  // Without a default style there is nothing to notify and this counts as success, while
  // update_from_theme above refuses that case.
  if (m->default_style == NULL) return RET_OK;
  return style_notify_widget_state_changed(m->default_style, widget);
}

ret_t mutable_destroy(style_t* s) {
  style_mutable_t* m = style_mutable_cast(s);
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  // Items go first, then the name, then the wrapped default style; the struct goes last because
  // the earlier steps read its fields.
  style_mutable_reset(s);
  VE_FREE(m->name);
  if (m->default_style != NULL) style_destroy(m->default_style);
  VE_FREE(m);
  return RET_OK;
}

const char* mutable_get_style_type(style_t* s) {
  style_mutable_t* m = style_mutable_cast(s);
  return m != NULL && m->default_style != NULL ? style_get_style_type(m->default_style) : NULL;
}

ret_t mutable_set_style_data(style_t* s, const uint8_t* data, const char* state) {
  style_mutable_t* m = style_mutable_cast(s);
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  if (m->default_style == NULL) return RET_OK;
  return style_set_style_data(m->default_style, data, state);
}

const char* mutable_get_style_state(style_t* s) {
  style_mutable_t* m = style_mutable_cast(s);
  return m != NULL && m->default_style != NULL ? style_get_style_state(m->default_style) : NULL;
}

// style_mutable_cast recognises a mutable style by the address of this table, so
// style_mutable_create must use this table and no other.
const style_vtable_t s_style_mutable_vtable = {
    .is_mutable = 1,
    .is_valid = mutable_is_valid,
    .get_int = mutable_get_int,
    .get_uint = mutable_get_uint,
    .get_str = mutable_get_str,
    .get_color = mutable_get_color,
    .get_gradient = mutable_get_gradient,
    .update_from_theme = mutable_update_from_theme,
    .notify_widget_state_changed = mutable_notify_widget_state_changed,
    .set = style_mutable_set_value,
    .destroy = mutable_destroy,
    .get_style_type = mutable_get_style_type,
    .set_style_data = mutable_set_style_data,
    .get_style_state = mutable_get_style_state,
};

ret_t store_value(value_t* dst, const char* name, const value_t* v) {
  // Building the new value in a local first means dst is reset only once its replacement exists.
  // Strings are converted by style_normalize_value according to the item name; everything else,
  // including a NULL string, becomes an int32.
  value_t stored;
  if (v->type == VALUE_TYPE_STRING && value_str(v) != NULL) {
    style_normalize_value(name, value_str(v), &stored);
  } else {
    value_set_int32(&stored, value_int(v));
  }
  value_reset(dst);
  *dst = stored;
  return RET_OK;
}

}  // namespace

style_t* style_mutable_create(style_t* default_style) {
  style_mutable_t* m = VE_ZALLOC(style_mutable_t);
  return_value_if_fail(m != NULL, NULL);
  m->style.vt = &s_style_mutable_vtable;
  // The default style may be NULL; ownership passes to the mutable style, which destroys it in
  // mutable_destroy.
  m->default_style = default_style;
  return &m->style;
}

style_mutable_t* style_mutable_cast(style_t* s) {
  return s != NULL && s->vt == &s_style_mutable_vtable ? (style_mutable_t*)s : NULL;
}

ret_t style_mutable_set_value(style_t* s, const char* state, const char* name, const value_t* v) {
  style_mutable_t* m = style_mutable_cast(s);
  return_value_if_fail(m != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (state == NULL) state = "normal";
  widget_state_style_t* e = find_state(m, state);
  if (e == NULL) {
    e = VE_ZALLOC(widget_state_style_t);
    return_value_if_fail(e != NULL, RET_OOM);
    copy_name(e->state, state);
    // New states go to the tail, so foreach and copies see them in first-set order.
    widget_state_style_t** tail = &m->styles;
    while (*tail != NULL) tail = &(*tail)->next;
    *tail = e;
  }
  style_item_t* item = find_item(e, name);
  // An existing item is overwritten in place and keeps its position in the list.
  if (item != NULL) return store_value(&item->value, name, v);
  item = VE_ZALLOC(style_item_t);
  return_value_if_fail(item != NULL, RET_OOM);
  copy_name(item->name, name);
  store_value(&item->value, name, v);
  style_item_t** tail = &e->items;
  while (*tail != NULL) tail = &(*tail)->next;
  *tail = item;
  return RET_OK;
}

ret_t style_mutable_set_int(style_t* s, const char* state, const char* name, int32_t value) {
  value_t v;
  return style_mutable_set_value(s, state, name, value_set_int32(&v, value));
}

ret_t style_mutable_set_color(style_t* s, const char* state, const char* name, color_t value) {
  value_t v;
  // The colour goes in as a uint32, but store_value keeps non-string values through value_int, so
  // it ends up as an int32 item.
  return style_mutable_set_value(s, state, name, value_set_uint32(&v, value.color));
}

ret_t style_mutable_set_str(style_t* s, const char* state, const char* name, const char* value) {
  value_t v;
  return style_mutable_set_value(s, state, name, value_set_str(&v, value));
}

ret_t style_mutable_get_value(style_t* s, const char* state, const char* name, value_t* v) {
  style_mutable_t* m = style_mutable_cast(s);
  return_value_if_fail(m != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  widget_state_style_t* e = find_state(m, state != NULL ? state : "normal");
  return_value_if_fail(e != NULL, RET_FAIL);
  return_value_if_fail(e->items != NULL, RET_NOT_FOUND);
  style_item_t* item = find_item(e, name);
  return_value_if_fail(item != NULL, RET_FAIL);
  return value_copy(v, &item->value);
}

ret_t style_mutable_remove(style_t* s, const char* state, const char* name) {
  style_mutable_t* m = style_mutable_cast(s);
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  // Both NULL clears every state; the default style stays.
  if (state == NULL && name == NULL) return style_mutable_reset(s);
  if (state == NULL) state = "normal";
  for (widget_state_style_t** pe = &m->styles; *pe != NULL; pe = &(*pe)->next) {
    widget_state_style_t* e = *pe;
    if (strncmp(e->state, state, 31) != 0) continue;
    if (name == NULL) {
      *pe = e->next;
      destroy_state(e);
      return RET_OK;
    }
    for (style_item_t** pi = &e->items; *pi != NULL; pi = &(*pi)->next) {
      style_item_t* item = *pi;
      if (strncmp(item->name, name, 31) != 0) continue;
      *pi = item->next;
      // Cutting the next link makes destroy_items free only this item, not the rest of the list.
      item->next = NULL;
      destroy_items(item);
      return RET_OK;
    }
    // Only the first state with that name is searched; setters never create a second one.
    return RET_NOT_FOUND;
  }
  return RET_NOT_FOUND;
}

ret_t style_mutable_reset(style_t* s) {
  style_mutable_t* m = style_mutable_cast(s);
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  while (m->styles != NULL) {
    widget_state_style_t* next = m->styles->next;
    destroy_state(m->styles);
    m->styles = next;
  }
  return RET_OK;
}

ret_t style_mutable_foreach(style_t* s, style_mutable_visit_t visit, void* ctx) {
  style_mutable_t* m = style_mutable_cast(s);
  return_value_if_fail(m != NULL && visit != NULL, RET_BAD_PARAMS);
  for (widget_state_style_t* e = m->styles; e != NULL; e = e->next) {
    // The visitor's result is not checked, so every item is visited in list order.
    for (style_item_t* i = e->items; i != NULL; i = i->next) visit(ctx, e->state, i->name, &i->value);
  }
  return RET_OK;
}

namespace {

ret_t copy_visit(void* ctx, const char* state, const char* name, const value_t* v) {
  // style_set dispatches through dst's table, which for a mutable style is
  // style_mutable_set_value.
  return style_set((style_t*)ctx, state, name, v);
}

}  // namespace

ret_t style_mutable_copy(style_t* dst, style_t* src) {
  return_value_if_fail(style_mutable_cast(dst) != NULL && style_mutable_cast(src) != NULL,
                       RET_BAD_PARAMS);
  // dst is emptied first so it ends with exactly src's items; dst's default style and name are
  // left as they were.
  style_mutable_reset(dst);
  return style_mutable_foreach(src, copy_visit, dst);
}

ret_t style_mutable_set_default_style(style_t* s, style_t* default_style) {
  style_mutable_t* m = style_mutable_cast(s);
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  // Setting the same style again must not destroy it; any other previous default is destroyed
  // because the mutable style owns it.
  if (m->default_style != NULL && m->default_style != default_style) {
    style_destroy(m->default_style);
  }
  m->default_style = default_style;
  return RET_OK;
}

ret_t style_mutable_set_name(style_t* s, const char* name) {
  style_mutable_t* m = style_mutable_cast(s);
  return_value_if_fail(m != NULL && name != NULL, RET_BAD_PARAMS);
  // The copy is made before the old name is freed, so on OOM the previous name is kept.
  char* copy = ve_strdup(name);
  return_value_if_fail(copy != NULL, RET_OOM);
  VE_FREE(m->name);
  m->name = copy;
  return RET_OK;
}
