/*
 * Implements the "default" self layouter. set_param reads each of x, y, w and h from its text into
 * a number and a reading (pixels, percent, centred, far edge or undefined). to_string writes them
 * back as a descriptor held in the layouter's params, and layout turns them into the widget's
 * rectangle inside the parent's area. Layout resolves sizes first, then positions that may depend
 * on those sizes, and lets the widget's class fit its own size either before or after that
 * computation. is_default compares the table pointer, so it recognises the records made by create
 * or clone.
 */
#include "framework/layout/self_layouter_default.h"

#include <math.h>

#include "core/mem.h"
#include "core/utils.h"
#include "framework/layout/layout_coord.h"
#include "framework/widget/widget.h"

namespace {

// Room for one formatted part of the descriptor, terminator included; to_string reuses one such
// buffer for all four parts.
const uint32_t PART_SIZE = 32;

self_layouter_default_t* default_cast(self_layouter_t* layouter) {
  return (self_layouter_default_t*)layouter;
}

// The numbers of the written text: truncated, pinned to what an int32 holds (NaN as 0).
int32_t saturating_int(double v) {
  if (isnan(v)) return 0;
  if (v >= (double)INT32_MAX) return INT32_MAX;
  if (v <= (double)INT32_MIN) return INT32_MIN;
  return (int32_t)v;
}

int32_t round_half_away(double v) {
  return layout_coord_of_double(v >= 0 ? v + 0.5 : v - 0.5);
}

// When value_str gives NULL, the parameter is read as the text "0".
const char* text_of(const value_t* v) {
  const char* text = value_str(v);
  return text != NULL ? text : "0";
}

// x and y share one reading; only the letters of the centred and far-edge forms differ.
void set_position(const char* text, char center, char far, uint8_t* attr, double* number) {
  // The percent sign may stand anywhere in the text. For example, "c:10" is centred plus 10
  // pixels, "r:5%" is the far edge minus 5 percent, "50%" is percent, "n" is undefined and "12" is
  // pixels.
  bool percent = strchr(text, '%') != NULL;
  if (text[0] == center || text[0] == far) {
    bool centred = text[0] == center;
    *attr = centred ? (percent ? X_ATTR_CENTER_PERCENT : X_ATTR_CENTER)
                    : (percent ? X_ATTR_RIGHT_PERCENT : X_ATTR_RIGHT);
    const char* colon = strchr(text, ':');
    // A bare "c" or "r" with no colon sets the reading but leaves the stored number as it was.
    if (colon != NULL) *number = ve_atof(colon + 1);
  } else if (percent) {
    *number = ve_atof(text);
    *attr = X_ATTR_PERCENT;
  } else if (strchr(text, 'n') != NULL) {
    *attr = X_ATTR_UNDEF;
  } else {
    *number = ve_atof(text);
    *attr = X_ATTR_DEFAULT;
  }
}

void set_size(const char* text, uint8_t* attr, double* number) {
  *number = ve_atof(text);
  // Any 'n' makes the size undefined, so the widget keeps its own width or height at layout.
  if (strchr(text, '%') != NULL) {
    *attr = W_ATTR_PERCENT;
  } else if (strchr(text, 'n') != NULL) {
    *attr = W_ATTR_UNDEF;
  } else {
    *attr = W_ATTR_PIXEL;
  }
}

ret_t self_layouter_default_set_param(self_layouter_t* layouter, const char* name,
                                      const value_t* v) {
  self_layouter_default_t* l = default_cast(layouter);
  return_value_if_fail(l != NULL, RET_BAD_PARAMS);
  const char* text = text_of(v);
  // Only the first letter of the name selects the field; unknown names are ignored and still
  // answer RET_OK.
  switch (name[0]) {
    case 'x': set_position(text, 'c', 'r', &l->x_attr, &l->x); break;
    case 'y': set_position(text, 'm', 'b', &l->y_attr, &l->y); break;
    case 'w': set_size(text, &l->w_attr, &l->w); break;
    case 'h': set_size(text, &l->h_attr, &l->h); break;
    default: break;
  }
  return RET_OK;
}

// The exact name reads the number; a longer name of the same letter ("x_attr") its reading.
ret_t get_number_or_attr(const char* name, double number, uint8_t attr, value_t* v) {
  if (name[1] == '\0') {
    value_set_double(v, number);
  } else {
    value_set_int(v, attr);
  }
  return RET_OK;
}

ret_t self_layouter_default_get_param(self_layouter_t* layouter, const char* name, value_t* v) {
  self_layouter_default_t* l = default_cast(layouter);
  switch (name[0]) {
    case 'x': return get_number_or_attr(name, l->x, l->x_attr, v);
    case 'y': return get_number_or_attr(name, l->y, l->y_attr, v);
    case 'w': return get_number_or_attr(name, l->w, l->w_attr, v);
    case 'h': return get_number_or_attr(name, l->h, l->h_attr, v);
    default: return RET_FAIL;
  }
}

// Whole numbers are written without decimals, others with two.
void format_percent(char* buf, const char* prefix, double v) {
  // For example, 50 becomes "50%" and 12.5 becomes "12.50%", each after the given prefix.
  if (floor(v) == v) {
    ve_snprintf(buf, PART_SIZE, "%s%d%%", prefix, saturating_int(v));
  } else {
    ve_snprintf(buf, PART_SIZE, "%s%2.2lf%%", prefix, v);
  }
}

void format_position(char* buf, uint8_t attr, double v, const char* center, const char* far) {
  buf[0] = '\0';
  switch (attr) {
    case X_ATTR_PERCENT: format_percent(buf, "", v); break;
    case X_ATTR_CENTER: ve_snprintf(buf, PART_SIZE, "%s%d", center, saturating_int(v)); break;
    case X_ATTR_RIGHT: ve_snprintf(buf, PART_SIZE, "%s%d", far, saturating_int(v)); break;
    case X_ATTR_CENTER_PERCENT: format_percent(buf, center, v); break;
    case X_ATTR_RIGHT_PERCENT: format_percent(buf, far, v); break;
    // An undefined reading writes nothing, which makes to_string leave that key out.
    case X_ATTR_UNDEF: break;
    default: ve_snprintf(buf, PART_SIZE, "%d", saturating_int(v)); break;
  }
}

void format_size(char* buf, uint8_t attr, double v) {
  buf[0] = '\0';
  switch (attr) {
    case W_ATTR_PERCENT: format_percent(buf, "", v); break;
    case W_ATTR_UNDEF: break;
    default: ve_snprintf(buf, PART_SIZE, "%d", saturating_int(v)); break;
  }
}

// The comma after the last part is kept before the parenthesis unless h closes the list:
// stored descriptions hold texts such as default(x=10,y=20,).
const char* self_layouter_default_to_string(self_layouter_t* layouter) {
  // The text is built in the layouter's own params and returned from there, so it replaces the
  // stored descriptor and changes on the next call. For example, x centred by 0, y 10 pixels, w 50
  // percent and h 30 pixels give "default(x=c:0,y=10,w=50%,h=30)".
  self_layouter_default_t* l = default_cast(layouter);
  str_t* s = &layouter->params;
  char buf[PART_SIZE];
  str_set(s, "default(");
  format_position(buf, l->x_attr, l->x, "c:", "r:");
  if (buf[0] != '\0') str_append_more(s, "x=", buf, ",", NULL);
  format_position(buf, l->y_attr, l->y, "m:", "b:");
  if (buf[0] != '\0') str_append_more(s, "y=", buf, ",", NULL);
  format_size(buf, l->w_attr, l->w);
  if (buf[0] != '\0') str_append_more(s, "w=", buf, ",", NULL);
  format_size(buf, l->h_attr, l->h);
  if (buf[0] != '\0') str_append_more(s, "h=", buf, NULL);
  str_append(s, ")");
  return s->str;
}

double place(uint8_t attr, double v, double size, double avail) {
  switch (attr) {
    // With v=10, size=50 and avail=200, percent gives 20, centre 85, right 140, centre-percent 95
    // and right-percent 130; pixel and undefined readings return v.
    case X_ATTR_PERCENT: return avail * v / 100;
    case X_ATTR_CENTER: return (avail - size) / 2 + v;
    case X_ATTR_RIGHT: return (avail - size) - v;
    case X_ATTR_CENTER_PERCENT: return (avail - size) / 2 + avail * v / 100;
    case X_ATTR_RIGHT_PERCENT: return (avail - size) - avail * v / 100;
    default: return v;
  }
}

double resolve_size(uint8_t attr, double v, double avail) {
  // Percent is taken of the available length first, and a negative result then counts back from
  // it: 50% of 300 is 150, and -20 of 300 is 280.
  if (attr == W_ATTR_PERCENT) v = avail * v / 100;
  return v < 0 ? avail + v : v;
}

// r holds the widget's own rectangle and receives the computed one.
void compute_rect(self_layouter_default_t* l, rect_t* r, int32_t aw, int32_t ah) {
  // Undefined parts start from the widget's current rectangle.
  double x = l->x_attr == X_ATTR_UNDEF ? r->x : l->x;
  double y = l->y_attr == X_ATTR_UNDEF ? r->y : l->y;
  double w = l->w_attr == W_ATTR_UNDEF ? r->w : l->w;
  double h = l->h_attr == W_ATTR_UNDEF ? r->h : l->h;
  // Sizes are resolved before positions because centred and far-edge positions need the final
  // size. With a zero or negative area the values are only rounded.
  if (aw > 0 && ah > 0) {
    w = resolve_size(l->w_attr, w, aw);
    h = resolve_size(l->h_attr, h, ah);
    x = place(l->x_attr, x, w, aw);
    y = place(l->y_attr, y, h, ah);
  }
  *r = rect_init(round_half_away(x), round_half_away(y), round_half_away(w), round_half_away(h));
}

// The class sizes the widget from its content, starting from the computed size.
void fit_by_class(self_layouter_default_t* l, widget_t* widget, rect_t* r, int32_t aw,
                  int32_t ah) {
  // The class adjusts starting from the computed size and may change it; its result replaces the
  // size in r.
  widget->w = r->w;
  widget->h = r->h;
  widget->vt->auto_adjust_size(widget);
  r->w = widget->w;
  r->h = widget->h;
  // Only a widget flagged to fit itself has x and y placed again with the fitted size, so centring
  // and far-edge alignment follow the new size.
  if (!widget->auto_adjust_size) return;
  if (l->x_attr != X_ATTR_UNDEF && aw > 0) r->x = round_half_away(place(l->x_attr, l->x, r->w, aw));
  if (l->y_attr != X_ATTR_UNDEF && ah > 0) r->y = round_half_away(place(l->y_attr, l->y, r->h, ah));
}

ret_t self_layouter_default_layout(self_layouter_t* layouter, widget_t* widget,
                                   const rect_t* area) {
  return_value_if_fail(widget != NULL && area != NULL && widget->parent != NULL, RET_BAD_PARAMS);
  return_value_if_fail(self_layouter_is_default(layouter), RET_FAIL);
  self_layouter_default_t* l = default_cast(layouter);
  rect_t r = rect_init(widget->x, widget->y, widget->w, widget->h);
  bool can_fit = widget->vt != NULL && widget->vt->auto_adjust_size != NULL;
  // When the widget's fit flag is set and its "max_w" property is non-zero, the class sizes the
  // widget first. Clearing w_attr and h_attr then makes compute_rect keep that size. The cleared
  // readings stay in the layouter, so later layouts and to_string no longer use w and h.
  bool fit = widget->auto_adjust_size && widget_get_prop_int(widget, "max_w", 0) != 0;
  if (fit && can_fit) {
    widget->vt->auto_adjust_size(widget);
    r.w = widget->w;
    r.h = widget->h;
    l->w_attr = W_ATTR_UNDEF;
    l->h_attr = W_ATTR_UNDEF;
  }
  compute_rect(l, &r, area->w, area->h);
  // Otherwise the class may fit the size after the descriptor's sizes have been applied.
  if (!fit && can_fit) fit_by_class(l, widget, &r, area->w, area->h);
  // The area's origin is added in 64 bits before layout_coord brings the sum back to a coordinate.
  widget_move_resize_ex(widget, layout_coord((int64_t)area->x + r.x),
                        layout_coord((int64_t)area->y + r.y), r.w, r.h, false);
  return RET_OK;
}

ret_t self_layouter_default_destroy(self_layouter_t* layouter) {
  return_value_if_fail(layouter != NULL, RET_BAD_PARAMS);
  // params is released before the record that holds it is freed.
  str_reset(&layouter->params);
  ve_mem_free(layouter);
  return RET_OK;
}

const self_layouter_vtable_t s_self_layouter_default_vtable = {
    .type = "default",
    .to_string = self_layouter_default_to_string,
    .layout = self_layouter_default_layout,
    .get_param = self_layouter_default_get_param,
    .set_param = self_layouter_default_set_param,
    .clone = self_layouter_default_clone,
    .destroy = self_layouter_default_destroy,
};

}  // namespace

self_layouter_t* self_layouter_default_create(void) {
  // Every reading starts undefined, so a descriptor that names only some keys keeps the widget's
  // own values for the rest.
  self_layouter_default_t* l = VE_ZALLOC(self_layouter_default_t);
  return_value_if_fail(l != NULL, NULL);
  str_init(&l->layouter.params, 0);
  l->layouter.vt = &s_self_layouter_default_vtable;
  l->x_attr = X_ATTR_UNDEF;
  l->y_attr = X_ATTR_UNDEF;
  l->w_attr = W_ATTR_UNDEF;
  l->h_attr = W_ATTR_UNDEF;
  return &l->layouter;
}

self_layouter_t* self_layouter_default_clone(self_layouter_t* layouter) {
  return_value_if_fail(self_layouter_is_default(layouter), NULL);
  self_layouter_default_t* copy = VE_ZALLOC(self_layouter_default_t);
  return_value_if_fail(copy != NULL, NULL);
  *copy = *default_cast(layouter);
  str_init(&copy->layouter.params, 0);
  const char* text = layouter->params.str;
  if (text != NULL && str_set(&copy->layouter.params, text) != RET_OK) {
    self_layouter_default_destroy(&copy->layouter);
    return NULL;
  }
  return &copy->layouter;
}

bool self_layouter_is_default(self_layouter_t* layouter) {
  // The identity of the operation table is what marks a record as this kind.
  return layouter != NULL && layouter->vt == &s_self_layouter_default_vtable;
}
