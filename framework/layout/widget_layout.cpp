// Laying a widget out: itself inside its parent through its self layouter, then its children
// through its children layouter, then, when asked, its size fitted to its children.
#include "core/utils.h"
#include "framework/layout/children_layouter.h"
#include "framework/layout/layouter_factory.h"
#include "framework/layout/self_layouter.h"
#include "framework/style/style.h"
#include "framework/widget/widget.h"

namespace {

// Used for the right and bottom margins when the style gives no "margin".
const int32_t DEFAULT_MARGIN = 2;
// The descriptor built by widget_set_self_layout_params must fit in this many bytes.
const uint32_t SELF_LAYOUT_PARAMS_SIZE = 128;

// The area the parent offers: its "layout_w" and "layout_h" when it answers them.
rect_t widget_layout_area(widget_t* parent) {
  value_t v;
  int32_t w = widget_get_prop(parent, "layout_w", &v) == RET_OK ? value_int(&v) : parent->w;
  int32_t h = widget_get_prop(parent, "layout_h", &v) == RET_OK ? value_int(&v) : parent->h;
  // The origin is 0, 0 because child positions are relative to the parent.
  return rect_init(0, 0, w, h);
}

}  // namespace

ret_t widget_layout(widget_t* widget) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  // The widget places itself first because the children's area comes from its size; the fit to the
  // children runs last, after they have their places.
  widget_layout_self(widget);
  widget_layout_children(widget);
  if (widget->auto_adjust_size) widget_auto_adjust_size(widget);
  return RET_OK;
}

ret_t widget_layout_self(widget_t* widget) {
  return_value_if_fail(widget != NULL && widget->parent != NULL, RET_BAD_PARAMS);
  rect_t area = widget_layout_area(widget->parent);
  return self_layouter_layout(widget->self_layouter, widget, &area);
}

ret_t widget_layout_children(widget_t* widget) {
  return_value_if_fail(widget != NULL && widget->vt != NULL, RET_BAD_PARAMS);
  // A class hook replaces the default children layout entirely.
  if (widget->vt->on_layout_children != NULL) return widget->vt->on_layout_children(widget);
  return widget_layout_children_default(widget);
}

ret_t widget_layout_children_default(widget_t* widget) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  if (widget->children_layouter != NULL) {
    return children_layouter_layout(widget->children_layouter, widget);
  }
  // Without a children layouter, each child is laid out recursively with its own self layouter.
  for (int32_t i = 0; i < widget_count_children(widget); i++) {
    widget_layout(widget_get_child(widget, i));
  }
  return RET_OK;
}

ret_t widget_layout_floating_children(widget_t* widget) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  for (int32_t i = 0; i < widget_count_children(widget); i++) {
    widget_t* child = widget_get_child(widget, i);
    // Floating children are left out by widget_get_children_for_layout and are laid out here one
    // by one.
    if (child->floating) widget_layout(child);
  }
  return RET_OK;
}

ret_t widget_get_children_for_layout(widget_t* widget, darray_t* result, bool keep_disable,
                                     bool keep_invisible) {
  return_value_if_fail(widget != NULL && result != NULL, RET_BAD_PARAMS);
  // The array is emptied first, so it holds only this call's children, in child order.
  darray_clear(result);
  for (int32_t i = 0; i < widget_count_children(widget); i++) {
    widget_t* child = widget_get_child(widget, i);
    if (child->floating) continue;
    if (!child->enable && !keep_disable) continue;
    if (!child->visible && !keep_invisible) continue;
    darray_push(result, child);
  }
  return RET_OK;
}

// The left and top margins are not added: the children's positions already hold them.
ret_t widget_auto_adjust_size(widget_t* widget) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  int32_t mr = 0;
  int32_t mb = 0;
  if (widget->style_obj != NULL) {
    int32_t m = style_get_int(widget->style_obj, "margin", DEFAULT_MARGIN);
    mr = style_get_int(widget->style_obj, "margin_right", m);
    mb = style_get_int(widget->style_obj, "margin_bottom", m);
  }
  int32_t max_w = 0;
  int32_t max_h = 0;
  for (int32_t i = 0; i < widget_count_children(widget); i++) {
    widget_t* child = widget_get_child(widget, i);
    // A child at y 10 with height 20 and a bottom margin of 2 needs 32; the largest value over all
    // children wins.
    max_h = child->y + child->h + mb > max_h ? child->y + child->h + mb : max_h;
    max_w = child->x + child->w + mr > max_w ? child->x + child->w + mr : max_w;
  }
  // Nothing is resized when either extent stays 0, as for a widget without children.
  if (max_w != 0 && max_h != 0) widget_resize(widget, max_w, max_h);
  return RET_OK;
}

ret_t widget_set_self_layout(widget_t* widget, const char* params) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  if (widget->self_layouter != NULL) {
    const char* current = self_layouter_to_string(widget->self_layouter);
    // A kind without to_string, such as menu, gives NULL here and matches only NULL params. An
    // unchanged descriptor returns at once without requesting a relayout.
    bool unchanged = (current == NULL && params == NULL) ||
                     (current != NULL && params != NULL && strcmp(current, params) == 0);
    if (unchanged) return RET_OK;
    self_layouter_destroy(widget->self_layouter);
    widget->self_layouter = NULL;
  }
  // NULL or empty text leaves the widget with no self layouter; otherwise the given text is stored
  // as the new layouter's params.
  if (params != NULL && params[0] != '\0') {
    widget->self_layouter = self_layouter_create(params);
    if (widget->self_layouter != NULL) str_set(&widget->self_layouter->params, params);
  }
  return widget_set_need_relayout(widget);
}

ret_t widget_set_children_layout(widget_t* widget, const char* params) {
  return_value_if_fail(widget != NULL && params != NULL, RET_BAD_PARAMS);
  children_layouter_t* layouter = widget->children_layouter;
  if (layouter != NULL) {
    // An equal stored text keeps the current layouter. Otherwise the layouter is replaced, even
    // when the new text creates nothing and leaves NULL.
    if (layouter->params.str != NULL && strcmp(layouter->params.str, params) == 0) return RET_OK;
    children_layouter_destroy(layouter);
  }
  widget->children_layouter = children_layouter_create(params);
  if (widget->children_layouter != NULL) str_set(&widget->children_layouter->params, params);
  return widget_set_need_relayout(widget);
}

ret_t widget_set_self_layout_params(widget_t* widget, const char* x, const char* y, const char* w,
                                    const char* h) {
  char params[SELF_LAYOUT_PARAMS_SIZE];
  // For example, "c", "10", "50%" and "30" give "default(x=c, y=10, w=50%, h=30)".
  ve_snprintf(params, sizeof(params), "default(x=%s, y=%s, w=%s, h=%s)", x, y, w, h);
  return widget_set_self_layout(widget, params);
}

ret_t widget_reset_self_layout(widget_t* widget) {
  return_value_if_fail(widget != NULL && widget->self_layouter != NULL, RET_BAD_PARAMS);
  // The relayout request that follows makes the reapplied parameters take effect.
  self_layouter_reinit(widget->self_layouter);
  return widget_set_need_relayout(widget);
}
