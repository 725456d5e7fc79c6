/*
 * Implements a style kind backed by a map from state name to property name to value. Reads look in
 * the map of the style's current state, and fall back to a wrapped default style when the name is
 * missing there. Both vtables share the same readers, notify and destroy, and only the mutable one
 * exposes put as its set entry. notify copies the widget's style state into the style, so later
 * reads use that state's map, and passes the change on to the default style. TestStyleFactory
 * installs a factory that creates these styles for its lifetime.
 */
#include "test_style.h"

#include <map>
#include <string>

#include "core/mem.h"
#include "core/utils.h"
#include "framework/widget/widget.h"
#include "graphics/gradient.h"

namespace {

// The outer key is a state name such as "normal" and the inner key a property name. The values are
// deep copies owned by the map, and destroy resets them.
typedef std::map<std::string, std::map<std::string, value_t>> values_t;

// style must stay the first member, because cast() turns a style_t* back into the whole struct and
// that only works with the style at offset zero.
typedef struct _test_style_t {
  style_t style;
  // Owned by this style: destroy and set_default destroy it. It is NULL for styles made by
  // create_style.
  style_t* default_style;
  values_t* values;
} test_style_t;

test_style_t* cast(style_t* s) {
  return (test_style_t*)s;
}

// Looks only in the map of the current state, using "normal" when state is NULL. A value put only
// under "pressed" stays hidden while the state is "normal", so the getter falls back to the
// default style.
const value_t* find(style_t* s, const char* name) {
  values_t* values = cast(s)->values;
  auto state = values->find(s->state != NULL ? s->state : "normal");
  if (state == values->end()) return NULL;
  auto it = state->second.find(name);
  return it != state->second.end() ? &it->second : NULL;
}

int32_t get_int(style_t* s, const char* name, int32_t defval) {
  const value_t* v = find(s, name);
  if (v != NULL) return value_int(v);
  return style_get_int(cast(s)->default_style, name, defval);
}

uint32_t get_uint(style_t* s, const char* name, uint32_t defval) {
  const value_t* v = find(s, name);
  // Reads the stored value through value_int and reinterprets its bits, so a colour put as a
  // uint32 comes back unchanged.
  if (v != NULL) return (uint32_t)value_int(v);
  return style_get_uint(cast(s)->default_style, name, defval);
}

const char* get_str(style_t* s, const char* name, const char* defval) {
  const value_t* v = find(s, name);
  if (v != NULL) return value_str(v);
  return style_get_str(cast(s)->default_style, name, defval);
}

color_t get_color(style_t* s, const char* name, color_t defval) {
  const value_t* v = find(s, name);
  // A gradient stored under a colour name is not reduced to one colour; the lookup passes to the
  // default style instead.
  if (v != NULL && v->type != VALUE_TYPE_GRADIENT) {
    color_t c;
    c.color = (uint32_t)value_int(v);
    return c;
  }
  return style_get_color(cast(s)->default_style, name, defval);
}

gradient_t* get_gradient(style_t* s, const char* name, gradient_t* out) {
  const value_t* v = find(s, name);
  if (v == NULL) return style_get_gradient(cast(s)->default_style, name, out);
  if (v->type == VALUE_TYPE_GRADIENT) {
    binary_data_t* data = value_gradient(v);
    return gradient_init_from_binary(out, data->data, data->size);
  }
  // A stored value that is neither a gradient nor a uint32 gives NULL, and the default style is
  // not consulted.
  if (v->type != VALUE_TYPE_UINT32) return NULL;
  color_t c;
  c.color = (uint32_t)value_int(v);
  // A plain colour becomes a one-colour gradient.
  return gradient_init_simple(out, c);
}

ret_t put(style_t* s, const char* state, const char* name, const value_t* v) {
  // operator[] creates the state and name entries on first use. An existing slot is reset before
  // the copy, so putting the same name twice replaces the old value.
  value_t& slot = (*cast(s)->values)[state][name];
  value_reset(&slot);
  return value_deep_copy(&slot, v);
}

// Resets every stored value before deleting the map. It then destroys the owned default style,
// frees the state string and frees the struct last.
ret_t destroy(style_t* s) {
  test_style_t* ts = cast(s);
  for (auto& state : *ts->values) {
    for (auto& kv : state.second) value_reset(&kv.second);
  }
  delete ts->values;
  if (ts->default_style != NULL) style_destroy(ts->default_style);
  VE_FREE(s->state);
  ve_mem_free(s);
  return RET_OK;
}

bool is_valid(style_t* s) {
  return !cast(s)->values->empty() || style_is_valid(cast(s)->default_style);
}

ret_t notify(style_t* s, widget_t* widget) {
  // Refreshes the state string from the widget so that later lookups in find use the map of that
  // state.
  s->state = ve_str_copy(s->state, widget_get_state_for_style(widget, false, false));
  if (cast(s)->default_style != NULL) {
    style_notify_widget_state_changed(cast(s)->default_style, widget);
  }
  return RET_OK;
}

const style_vtable_t s_const_vtable = {
    .is_mutable = 0,
    .is_valid = is_valid,
    .get_int = get_int,
    .get_uint = get_uint,
    .get_str = get_str,
    .get_color = get_color,
    .get_gradient = get_gradient,
    .notify_widget_state_changed = notify,
    .destroy = destroy,
    .get_style_type = [](style_t*) { return "test_style"; },
    .get_style_state = [](style_t* s) { return (const char*)s->state; },
};

// Only this vtable has a set entry, so style setters reach put only for mutable styles.
// test_style_put calls put directly for either kind.
const style_vtable_t s_mutable_vtable = {
    .is_mutable = 1,
    .is_valid = is_valid,
    .get_int = get_int,
    .get_uint = get_uint,
    .get_str = get_str,
    .get_color = get_color,
    .get_gradient = get_gradient,
    .notify_widget_state_changed = notify,
    .set = put,
    .destroy = destroy,
    .get_style_type = [](style_t*) { return "style_mutable"; },
    .get_style_state = [](style_t* s) { return (const char*)s->state; },
};

style_factory_t s_factory = {
    .create_style = [](style_factory_t*, const char*) { return test_style_create(false, NULL); },
    .create_mutable = [](style_factory_t*, style_t* def) { return test_style_create(true, def); },
    .set_default =
        [](style_factory_t*, style_t* m, style_t* def) {
          // Replaces the wrapped default and destroys the one held before, so the mutable style
          // owns def from here on.
          if (cast(m)->default_style != NULL) style_destroy(cast(m)->default_style);
          cast(m)->default_style = def;
          return RET_OK;
        },
};

}  // namespace

// The struct is zero-allocated, so any field not set here starts at zero. state starts as a heap
// copy of "normal", which destroy frees.
style_t* test_style_create(bool is_mutable, style_t* default_style) {
  test_style_t* s = VE_ZALLOC(test_style_t);
  s->style.vt = is_mutable ? &s_mutable_vtable : &s_const_vtable;
  s->style.state = ve_strdup("normal");
  s->default_style = default_style;
  s->values = new values_t();
  return &s->style;
}

ret_t test_style_put(style_t* s, const char* state, const char* name, const value_t* v) {
  return put(s, state, name, v);
}

ret_t test_style_put_color(style_t* s, const char* state, const char* name, uint32_t rgba) {
  value_t v;
  return put(s, state, name, value_set_uint32(&v, rgba));
}

ret_t test_style_put_int(style_t* s, const char* state, const char* name, int32_t n) {
  value_t v;
  return put(s, state, name, value_set_int32(&v, n));
}

ret_t test_style_put_str(style_t* s, const char* state, const char* name, const char* text) {
  value_t v;
  return put(s, state, name, value_set_str(&v, text));
}

// Each destructor restores the factory seen at construction, so nested instances must end in
// reverse order.
TestStyleFactory::TestStyleFactory() : previous_(style_factory()) {
  style_factory_set(&s_factory);
}

TestStyleFactory::~TestStyleFactory() {
  style_factory_set(previous_);
}
