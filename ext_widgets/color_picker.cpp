// The colour picker. A change in any coupled child becomes a new colour, announced with the
// will-change / changed pair (old and new as RGBA numbers), and every other child is updated
// with its events held back, so that updating one child does not loop back into the picker.
#include "ext_widgets/color_picker.h"

#include <cstring>

#include "core/utils.h"
#include "ext_widgets/color_component.h"
#include "ext_widgets/color_convert.h"
#include "widgets/color_tile.h"
#include "widgets/edit.h"

namespace {

// The colour that color_picker_create sets through color_picker_set_color, so it is also the first
// "old" colour.
const char* const DEFAULT_COLOR = "gold";
// Applied when the "new" edit is emptied. Its alpha is zero as well as its three channels.
const char* const TRANSPARENT_COLOR = "rgba(0,0,0,0)";
// "#" and at most this many bytes of a "new" edit's text.
const uint32_t NEW_TEXT_SIZE = 31;

// NULL when widget is not a colour picker, because color_picker_cast checks the vtable.
color_picker_t* picker_of(widget_t* widget) { return (color_picker_t*)color_picker_cast(widget); }

struct hsv_t {
  float h;
  float s;
  float v;
};

// Only the three RGB bytes feed the conversion, so alpha plays no part in hue, saturation or
// value.
hsv_t hsv_of(color_t c) {
  hsv_t hsv;
  convert_rgb_to_hsv(c.rgba.r, c.rgba.g, c.rgba.b, &hsv.h, &hsv.s, &hsv.v);
  return hsv;
}

// Starts from c, so its alpha is kept and only the three channel bytes are replaced.
color_t from_hsv(color_t c, float h, float s, float v) {
  convert_hsv_to_rgb(h, s, v, &c.rgba.r, &c.rgba.g, &c.rgba.b);
  return c;
}

// A widget with no type counts as no match and never reaches strcmp.
bool is_type(widget_t* widget, const char* type) {
  const char* own = widget_get_type(widget);
  return own != NULL && strcmp(own, type) == 0;
}

bool named(widget_t* widget, const char* name) {
  return widget->name != NULL && strcmp(widget->name, name) == 0;
}

// The byte of c a channel name picks, or NULL for other names.
uint8_t* channel_of(color_t* c, const char* name) {
  if (strcmp(name, "r") == 0) return &c->rgba.r;
  if (strcmp(name, "g") == 0) return &c->rgba.g;
  if (strcmp(name, "b") == 0) return &c->rgba.b;
  return NULL;
}

// Any name other than "r" or "g" gives the blue float, so callers pass only names that channel_of
// accepted.
float channel_float(const color_picker_t* cp, const char* name) {
  if (strcmp(name, "r") == 0) return cp->r;
  if (strcmp(name, "g") == 0) return cp->g;
  return cp->b;
}

// Sliders work in 0..100. Edits and spin boxes work in the child's own units: bytes, whole
// degrees, or percent for s and v. Example: a red of 128 gives a slider value of 128*100/255 = 50
// after truncation. An "h" slider with a last_hue of 200 gets 20000/360 = 55 by integer division.
void sync_number_child(color_picker_t* cp, widget_t* child, bool slider) {
  const char* name = child->name;
  hsv_t hsv = hsv_of(cp->c);
  uint8_t* channel = channel_of(&cp->c, name);
  if (channel != NULL) {
    if (slider) {
      widget_set_value(child, (float)(int32_t)(channel_float(cp, name) * 100 / 255));
    } else {
      edit_set_int(child, *channel);
    }
  } else if (strcmp(name, "h") == 0) {
    if (slider) {
      widget_set_value(child, (float)(cp->last_hue * 100 / 360));
    } else {
      edit_set_int(child, cp->last_hue);
    }
  } else if (strcmp(name, "s") == 0 || strcmp(name, "v") == 0) {
    // Saturation and value come from the conversion as fractions, so 0.5 becomes 50.
    int32_t percent = (int32_t)((name[0] == 's' ? hsv.s : hsv.v) * 100);
    if (slider) {
      widget_set_value(child, (float)percent);
    } else {
      edit_set_int(child, percent);
    }
  } else if (!slider && (strcmp(name, "new") == 0 || strcmp(name, "old") == 0)) {
    char hex[COLOR_PICKER_VALUE_SIZE];
    color_hex_str(name[0] == 'n' ? cp->c : cp->init_c, hex);
    // Drops the first character, the '#' that apply_new_text puts back when the edit is read.
    widget_set_text_utf8(child, hex + 1);
  }
}

// Dispatch is by type first, then by name. Children of other types, or with names no branch knows,
// are left untouched.
void sync_child(color_picker_t* cp, widget_t* child) {
  if (is_type(child, "edit") || is_type(child, "spin_box")) {
    sync_number_child(cp, child, false);
  } else if (is_type(child, "slider")) {
    sync_number_child(cp, child, true);
  } else if (is_type(child, "color_component")) {
    if (named(child, "sv") || named(child, "h")) {
      hsv_t hsv = hsv_of(cp->c);
      // Both components get the kept whole-degree hue rather than one recomputed from RGB. The
      // square therefore keeps its hue at zero saturation or value, where RGB holds none.
      color_component_set_hsv(child, (float)cp->last_hue, hsv.s, hsv.v);
    }
  } else if (is_type(child, "color_tile")) {
    if (named(child, "new")) color_tile_set_value(child, cp->c.color);
    if (named(child, "old")) color_tile_set_value(child, cp->init_c.color);
  }
}

// The trigger is skipped so the value being typed or dragged is not overwritten in the middle of
// the change. The picker itself and unnamed children are skipped too.
ret_t visit_sync(void* ctx, widget_t* child) {
  color_picker_t* cp = (color_picker_t*)ctx;
  if (child == cp->trigger || child == WIDGET(cp) || child->name == NULL) return RET_OK;
  if (child->emitter != NULL) emitter_disable(child->emitter);
  sync_child(cp, child);
  if (child->emitter != NULL) emitter_enable(child->emitter);
  return RET_OK;
}

ret_t sync_children(color_picker_t* cp) { return widget_foreach(WIDGET(cp), visit_sync, cp); }

// A call that does not change the colour still fills last_hue when it is -1, but it fires no event
// and rewrites no child. Listeners see old and new as 32-bit colours in EVT_VALUE_WILL_CHANGE, and
// answering RET_STOP leaves every field as it was.
ret_t update_color(color_picker_t* cp, color_t c) {
  widget_t* widget = WIDGET(cp);
  if (cp->last_hue == -1) cp->last_hue = (int32_t)hsv_of(c).h;
  if (c.color == cp->c.color) return RET_OK;
  value_change_event_t e;
  value_change_event_init(&e, EVT_VALUE_WILL_CHANGE, widget);
  value_set_uint32(&e.old_value, cp->c.color);
  value_set_uint32(&e.new_value, c.color);
  if (widget_dispatch(widget, &e.e) == RET_STOP) return RET_OK;
  // State is written before the children are synced, because sync_child reads c, the floats and
  // last_hue from the picker.
  cp->c = c;
  cp->r = c.rgba.r;
  cp->g = c.rgba.g;
  cp->b = c.rgba.b;
  color_hex_str(c, cp->value);
  sync_children(cp);
  // The same event is reused, so EVT_VALUE_CHANGED carries the same old and new values as the
  // will-change event.
  e.e.type = EVT_VALUE_CHANGED;
  widget_dispatch(widget, &e.e);
  return widget_invalidate(widget, NULL);
}

// field points to one of the r, g, b floats, and name selects the matching byte. The float is
// stored first. When update_color accepts the new colour it overwrites all three floats with the
// bytes, so the unrounded value remains only when the colour is unchanged or the change is
// stopped.
ret_t set_channel(widget_t* widget, float value, float color_picker_t::*field, const char* name) {
  color_picker_t* cp = picker_of(widget);
  return_value_if_fail(cp != NULL, RET_BAD_PARAMS);
  cp->*field = value;
  // The byte is the value truncated and then masked to its low 8 bits: 127.9 gives 127, and 300
  // gives 300 & 0xFF = 44.
  color_t c = cp->c;
  *channel_of(&c, name) = (uint8_t)((int32_t)value & 0xFF);
  return update_color(cp, c);
}

// A "new" edit holds hexadecimal digits without the "#".
void apply_new_text(widget_t* widget, widget_t* child) {
  // The buffer holds the '#', at most 31 bytes of edit text and the terminator. Reading starts
  // just after the '#'.
  char text[NEW_TEXT_SIZE + 1] = "#";
  widget_get_text_utf8(child, text + 1, sizeof(text) - 1);
  size_t len = strlen(text);
  // The length counts the '#': an empty edit gives 1, "ff8000" gives 7 and "ff800080" gives 9. Any
  // other length, such as a half-typed "ff80", leaves the colour as it is.
  if (len == 1) {
    color_picker_set_color(widget, TRANSPARENT_COLOR);
  } else if (len == 7 || len == 9) {
    color_picker_set_color(widget, text);
  }
}

// The scales turn the child's units into the setter's units. Edits pass 1, 1 and 1/100, so 50 in
// "s" becomes 0.5. Sliders map 0..100 onto 0..255 for channels, 0..360 degrees for h and 0..1 for
// s and v, so a slider at 50 gives 127.5, 180 or 0.5.
void apply_number(widget_t* widget, const char* name, float n, float channel_scale, float h_scale,
                  float sv_scale) {
  if (strcmp(name, "r") == 0) color_picker_set_r(widget, n * channel_scale);
  if (strcmp(name, "g") == 0) color_picker_set_g(widget, n * channel_scale);
  if (strcmp(name, "b") == 0) color_picker_set_b(widget, n * channel_scale);
  if (strcmp(name, "h") == 0) color_picker_set_h(widget, n * h_scale);
  if (strcmp(name, "s") == 0) color_picker_set_s(widget, n * sv_scale);
  if (strcmp(name, "v") == 0) color_picker_set_v(widget, n * sv_scale);
}

// last_hue is reset to -1 so the setters work the hue out of the new colour, except on the
// hue-keeping paths below. trigger is held for the whole apply so that sync_children skips the
// sender.
ret_t on_child_value_changed(void* ctx, event_t* e) {
  widget_t* widget = WIDGET(ctx);
  color_picker_t* cp = picker_of(widget);
  widget_t* child = WIDGET(e->target);
  if (cp == NULL || child == NULL || child->name == NULL) return RET_OK;
  cp->last_hue = -1;
  cp->trigger = child;
  const char* name = child->name;
  if (is_type(child, "edit") || is_type(child, "spin_box")) {
    if (strcmp(name, "new") == 0) {
      apply_new_text(widget, child);
    } else {
      apply_number(widget, name, (float)edit_get_int(child), 1, 1, 1.0f / 100);
    }
  } else if (is_type(child, "slider")) {
    apply_number(widget, name, widget_get_value(child), 255.0f / 100, 360.0f / 100, 1.0f / 100);
  } else if (is_type(child, "color_component")) {
    // Written straight into the current colour without an event, before the setter builds the new
    // colour from it. This makes every colour-component result opaque.
    cp->c.rgba.a = 0xFF;
    if (strcmp(name, "sv") == 0) {
      cp->last_hue = ((color_component_t*)child)->last_hue;  // the hue the square is drawn for
      color_picker_set_sv(widget, color_component_get_s(child), color_component_get_v(child));
    } else if (strcmp(name, "h") == 0) {
      color_picker_set_h(widget, color_component_get_h(child));
    }
  }
  // Cleared so that later syncs, such as one from color_picker_set_color, reach every child.
  cp->trigger = NULL;
  return RET_OK;
}

// Colour tiles are not hooked; they only display the colour.
ret_t visit_hook(void* ctx, widget_t* child) {
  if (child == WIDGET(ctx) || child->name == NULL) return RET_OK;
  if (is_type(child, "edit") || is_type(child, "slider") || is_type(child, "color_component") ||
      is_type(child, "spin_box")) {
    // Hooking both CHANGING and CHANGED makes a dragged slider update the picker during the drag,
    // not only on release.
    widget_on(child, EVT_VALUE_CHANGING, on_child_value_changed, ctx);
    widget_on(child, EVT_VALUE_CHANGED, on_child_value_changed, ctx);
  }
  return RET_OK;
}

// Children are hooked on the first paint, when the UI description has been built.
ret_t color_picker_on_paint_begin(widget_t* widget, canvas_t*) {
  color_picker_t* cp = picker_of(widget);
  return_value_if_fail(cp != NULL, RET_BAD_PARAMS);
  // inited limits hooking to one pass; a second pass would register the handlers again.
  if (cp->inited) return RET_OK;
  widget_foreach(widget, visit_hook, widget);
  sync_children(cp);
  cp->inited = 1;
  return RET_OK;
}

ret_t color_picker_get_prop(widget_t* widget, const char* name, value_t* v) {
  color_picker_t* cp = picker_of(widget);
  return_value_if_fail(cp != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "value") != 0) return RET_NOT_FOUND;
  // "value" is the only property: the '#' hex text that update_color last wrote.
  value_set_str(v, cp->value);
  return RET_OK;
}

ret_t color_picker_set_prop(widget_t* widget, const char* name, const value_t* v) {
  return_value_if_fail(picker_of(widget) != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "value") != 0) return RET_NOT_FOUND;
  // Non-string values are refused rather than converted.
  if (v->type != VALUE_TYPE_STRING) return RET_BAD_PARAMS;
  return color_picker_set_color(widget, value_str(v));
}

const widget_vtable_t s_color_picker_vtable = {
    .size = sizeof(color_picker_t),
    .type = "color_picker",
    .flags = WIDGET_FLAG_FOCUSABLE,
    .parent = widget_base_vt(),
    .create = color_picker_create,
    .get_prop = color_picker_get_prop,
    .set_prop = color_picker_set_prop,
    .on_paint_begin = color_picker_on_paint_begin,
};

}  // namespace

widget_t* color_picker_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_color_picker_vtable, x, y, w, h);
  return_value_if_fail(picker_of(widget) != NULL, NULL);
  // Runs the full set_color path, so value, init_c, last_hue and the floats are filled before any
  // child exists.
  color_picker_set_color(widget, DEFAULT_COLOR);
  return widget;
}

widget_t* color_picker_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_color_picker_vtable) ? widget : NULL;
}

const widget_vtable_t* color_picker_get_widget_vtable(void) { return &s_color_picker_vtable; }

ret_t color_picker_set_color(widget_t* widget, const char* text) {
  color_picker_t* cp = picker_of(widget);
  return_value_if_fail(cp != NULL && text != NULL, RET_BAD_PARAMS);
  // init_c follows every call, including the "new" edit path through apply_new_text. The "old"
  // children therefore show the colour last set this way.
  cp->init_c = color_parse(text);
  // The hue is set from the parsed colour here, so the -1 branch in update_color does not replace
  // it.
  cp->last_hue = (int32_t)hsv_of(cp->init_c).h;
  return update_color(cp, cp->init_c);
}

ret_t color_picker_set_r(widget_t* widget, float r) {
  return set_channel(widget, r, &color_picker_t::r, "r");
}

ret_t color_picker_set_g(widget_t* widget, float g) {
  return set_channel(widget, g, &color_picker_t::g, "g");
}

ret_t color_picker_set_b(widget_t* widget, float b) {
  return set_channel(widget, b, &color_picker_t::b, "b");
}

ret_t color_picker_set_h(widget_t* widget, float h) {
  color_picker_t* cp = picker_of(widget);
  return_value_if_fail(cp != NULL, RET_BAD_PARAMS);
  // Kept as whole degrees: 200.7 is stored as 200, while the colour is built from the full 200.7.
  cp->last_hue = (int32_t)h;
  hsv_t hsv = hsv_of(cp->c);
  return update_color(cp, from_hsv(cp->c, h, hsv.s, hsv.v));
}

// Unlike set_sv, the hue here comes from converting the current RGB, not from last_hue.
ret_t color_picker_set_s(widget_t* widget, float s) {
  color_picker_t* cp = picker_of(widget);
  return_value_if_fail(cp != NULL, RET_BAD_PARAMS);
  hsv_t hsv = hsv_of(cp->c);
  return update_color(cp, from_hsv(cp->c, hsv.h, s, hsv.v));
}

ret_t color_picker_set_v(widget_t* widget, float v) {
  color_picker_t* cp = picker_of(widget);
  return_value_if_fail(cp != NULL, RET_BAD_PARAMS);
  hsv_t hsv = hsv_of(cp->c);
  return update_color(cp, from_hsv(cp->c, hsv.h, hsv.s, v));
}

ret_t color_picker_set_sv(widget_t* widget, float s, float v) {
  color_picker_t* cp = picker_of(widget);
  return_value_if_fail(cp != NULL, RET_BAD_PARAMS);
  // When last_hue is known it keeps the hue through a saturation or value of zero, where RGB
  // carries no hue. From the "sv" component it is the hue the square was drawn for.
  float h = cp->last_hue != -1 ? (float)cp->last_hue : hsv_of(cp->c).h;
  return update_color(cp, from_hsv(cp->c, h, s, v));
}
