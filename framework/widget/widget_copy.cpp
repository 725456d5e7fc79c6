// Copying a widget (and cloning a subtree) and comparing two subtrees.
#include "core/log.h"
#include "core/utils.h"
#include "framework/layout/children_layouter.h"
#include "framework/layout/self_layouter.h"
#include "framework/widget/widget.h"

namespace {

bool strings_equal(const char* a, const char* b) {
  // NULL equals only NULL.
  if (a == NULL || b == NULL) return a == b;
  return strcmp(a, b) == 0;
}

bool texts_equal(const wstr_t* a, const wstr_t* b) {
  if (a->size != b->size) return false;
  // Texts compare by length and then by raw code units. Two empty texts are equal without reading
  // their buffers.
  return a->size == 0 || memcmp(a->str, b->str, a->size * sizeof(wchar16_t)) == 0;
}

void copy_bits(widget_t* widget, const widget_t* other) {
  widget->enable = other->enable;
  widget->visible = other->visible;
  widget->floating = other->floating;
  widget->feedback = other->feedback;
  widget->auto_adjust_size = other->auto_adjust_size;
  widget->focusable = other->focusable;
  widget->sensitive = other->sensitive;
  widget->auto_created = other->auto_created;
  widget->with_focus_state = other->with_focus_state;
  widget->opacity = other->opacity;
  widget->dirty_rect_tolerance = other->dirty_rect_tolerance;
}

void copy_layouters(widget_t* widget, widget_t* other) {
  // A layouter is replaced only when the source has one. Otherwise the widget keeps its own.
  if (other->self_layouter != NULL) {
    self_layouter_destroy(widget->self_layouter);
    widget->self_layouter = self_layouter_clone(other->self_layouter);
  }
  if (other->children_layouter != NULL) {
    children_layouter_destroy(widget->children_layouter);
    widget->children_layouter = children_layouter_clone(other->children_layouter);
  }
}

bool clone_props_equal(widget_t* a, widget_t* b) {
  // The names come from a's class only, and a property that a cannot read is skipped. A property
  // that b cannot read makes the two unequal.
  const char* const* names = a->vt->clone_props;
  for (uint32_t i = 0; names != NULL && names[i] != NULL; i++) {
    value_t va;
    value_t vb;
    if (widget_get_prop(a, names[i], &va) != RET_OK) continue;
    if (widget_get_prop(b, names[i], &vb) != RET_OK) return false;
    if (!value_equal(&va, &vb)) {
      log_debug("prop %s not equal\n", names[i]);
      return false;
    }
  }
  return true;
}

bool layouters_equal(widget_t* a, widget_t* b) {
  // Identical pointers, both NULL included, are equal. Otherwise the layouters' string forms are
  // compared.
  if (a->children_layouter != b->children_layouter &&
      !strings_equal(children_layouter_to_string(a->children_layouter),
                     children_layouter_to_string(b->children_layouter))) {
    return false;
  }
  return a->self_layouter == b->self_layouter ||
         strings_equal(self_layouter_to_string(a->self_layouter),
                       self_layouter_to_string(b->self_layouter));
}

bool children_equal(widget_t* a, widget_t* b) {
  // Shared or both-NULL child lists are equal. Otherwise children are compared pairwise in order,
  // recursing through widget_equal.
  if (a->children == b->children) return true;
  if (a->children == NULL || b->children == NULL) return false;
  if (a->children->size != b->children->size) return false;
  for (uint32_t i = 0; i < a->children->size; i++) {
    if (!widget_equal(WIDGET(a->children->elms[i]), WIDGET(b->children->elms[i]))) return false;
  }
  return true;
}

}  // namespace

widget_t* widget_clone(widget_t* widget, widget_t* parent) {
  return_value_if_fail(widget != NULL && widget->vt != NULL && widget->vt->create != NULL, NULL);
  // The clone is made by the source's class with the source's geometry under the given parent.
  // Each child is then cloned with the clone as its parent.
  widget_t* clone = widget->vt->create(parent, widget->x, widget->y, widget->w, widget->h);
  return_value_if_fail(clone != NULL, NULL);
  widget_copy(clone, widget);
  for (int32_t i = 0; i < widget_count_children(widget); i++) {
    widget_clone(widget_get_child(widget, i), clone);
  }
  return clone;
}

ret_t widget_copy(widget_t* widget, widget_t* other) {
  // Both widgets must share a class, since class properties and on_copy are applied across them.
  return_value_if_fail(widget != NULL && other != NULL && widget->vt == other->vt,
                       RET_BAD_PARAMS);
  // Mutable styles are copied by the theme layer, which owns them.
  widget->state = ve_str_copy(widget->state, other->state);
  widget_set_name(widget, other->name);
  widget->style = ve_str_copy(widget->style, other->style);
  // An empty source text is not copied, so the widget keeps whatever text it already had.
  if (other->text.size > 0) widget_set_text(widget, other->text.str);
  if (other->tr_text != NULL) widget_set_tr_text(widget, other->tr_text);
  copy_bits(widget, other);
  if (other->animation != NULL && other->animation[0] != '\0') {
    widget_set_animation(widget, other->animation);
  }
  copy_layouters(widget, other);
  // Custom properties are replaced only when the source has some. The widget's own reference is
  // dropped before the clone is stored.
  if (other->custom_props != NULL) {
    if (widget->custom_props != NULL) ve_object_unref(widget->custom_props);
    widget->custom_props = ve_object_clone(other->custom_props);
  }
  // A class on_copy takes over the copying of class properties completely; clone_props are then
  // not copied here.
  if (widget->vt->on_copy != NULL) {
    widget->vt->on_copy(widget, other);
  } else {
    widget_copy_props(widget, other, widget->vt->clone_props);
  }
  return widget_set_need_update_style(widget);
}

ret_t widget_copy_props(widget_t* widget, widget_t* other, const char* const* names) {
  return_value_if_fail(widget != NULL && other != NULL, RET_BAD_PARAMS);
  for (uint32_t i = 0; names != NULL && names[i] != NULL; i++) {
    value_t v;
    value_t defval;
    if (widget_get_prop(other, names[i], &v) != RET_OK) continue;
    // Only values that differ from the source's default are set. Example: if the default is 0, a
    // value of 0 is skipped and 5 is written. Properties with no default are always written.
    bool has_default = widget_get_prop_default_value(other, names[i], &defval) == RET_OK;
    if (!has_default || !value_equal(&v, &defval)) widget_set_prop(widget, names[i], &v);
  }
  return RET_OK;
}

bool widget_equal(widget_t* widget, widget_t* other) {
  if (widget == NULL || other == NULL) return false;
  // Only this subset of fields is compared. Focus, sensitivity, state, animation and custom
  // properties take no part in equality.
  bool same = widget->opacity == other->opacity && widget->enable == other->enable &&
              widget->visible == other->visible && widget->vt == other->vt &&
              widget->x == other->x && widget->y == other->y && widget->w == other->w &&
              widget->h == other->h && widget->floating == other->floating;
  if (!same) return false;
  if (!strings_equal(widget->name, other->name) || !strings_equal(widget->style, other->style)) {
    return false;
  }
  if (!texts_equal(&widget->text, &other->text) ||
      !strings_equal(widget->tr_text, other->tr_text)) {
    return false;
  }
  return clone_props_equal(widget, other) && layouters_equal(widget, other) &&
         children_equal(widget, other);
}
