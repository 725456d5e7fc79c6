/*
 * Implements the "menu" self layouter for popup windows. set_param reads the sizes, an alignment
 * or offset per axis and a position letter, and layout places the window either at the pointer or
 * beside a recorded trigger rectangle. The first layout records the pointer and the screen
 * rectangle of the widget at the end of the window manager's key_target chain, and the inited flag
 * makes later layouts reuse them. Sizes are resolved first, then each axis's position, in 64-bit
 * arithmetic before layout_coord turns the results into coordinates.
 */
#include "framework/layout/self_layouter_menu.h"

#include "core/mem.h"
#include "core/utils.h"
#include "framework/layout/layout_coord.h"
#include "framework/widget/widget.h"
#include "framework/window_manager/window_manager.h"

namespace {

// w_attr and h_attr.
const uint8_t MENU_SIZE_PIXEL = 0;
const uint8_t MENU_SIZE_PERCENT = 1;
const uint8_t MENU_SIZE_OWN = 2;
// x_attr for positions 'u' and 'd', y_attr for 'l' and 'r'.
const uint8_t MENU_ALIGN_CENTER = 2;
const uint8_t MENU_ALIGN_FAR = 3;

self_layouter_menu_t* menu_cast(self_layouter_t* layouter) {
  return (self_layouter_menu_t*)layouter;
}

const char* text_of(const value_t* v) {
  const char* text = value_str(v);
  return text != NULL ? text : "0";
}

// "n" is what moving or resizing a widget by code writes into its self layouter to keep the
// size it was given: here it means the widget's own size, not 0 pixels.
void set_size(const char* text, int32_t* size, uint8_t* attr) {
  *size = ve_atoi(text);
  if (strchr(text, '%') != NULL) {
    *attr = MENU_SIZE_PERCENT;
  } else if (strchr(text, 'n') != NULL) {
    *attr = MENU_SIZE_OWN;
  } else {
    *attr = MENU_SIZE_PIXEL;
  }
}

uint8_t alignment_of(const char* text, char center, char far) {
  if (text[0] == center) return MENU_ALIGN_CENTER;
  if (text[0] == far) return MENU_ALIGN_FAR;
  // A leading digit gives the number itself, used as an offset for 'l' and 'r'. For 'u' and 'd',
  // the numbers 2 and 3 read the same as the centre and far letters. Any other text gives 0.
  if (text[0] >= '0' && text[0] <= '9') return (uint8_t)ve_atoi(text);
  return 0;
}

char position_of(const char* text) {
  switch (text[0]) {
    case 'l':
    case 'r':
    case 'u':
    case 'd':
      return text[0];
    default:
      // Any other first letter, including 'p' and an empty text, places the menu at the pointer.
      return 'p';
  }
}

ret_t self_layouter_menu_set_param(self_layouter_t* layouter, const char* name,
                                   const value_t* v) {
  self_layouter_menu_t* l = menu_cast(layouter);
  return_value_if_fail(l != NULL, RET_BAD_PARAMS);
  const char* text = text_of(v);
  // Only the first letter of the name selects the field; unknown names change nothing and still
  // answer RET_OK.
  switch (name[0]) {
    case 'w': set_size(text, &l->w, &l->w_attr); break;
    case 'h': set_size(text, &l->h, &l->h_attr); break;
    case 'x': l->x_attr = alignment_of(text, 'c', 'r'); break;
    case 'y': l->y_attr = alignment_of(text, 'm', 'b'); break;
    case 'p': l->position = position_of(text); break;
    default: break;
  }
  return RET_OK;
}

ret_t self_layouter_menu_get_param(self_layouter_t* layouter, const char* name, value_t* v) {
  self_layouter_menu_t* l = menu_cast(layouter);
  switch (name[0]) {
    // The exact names "w" and "h" give the size and longer names give the reading; x, y and p
    // answer their single stored value whatever follows the letter.
    case 'w': value_set_int(v, name[1] == '\0' ? l->w : l->w_attr); return RET_OK;
    case 'h': value_set_int(v, name[1] == '\0' ? l->h : l->h_attr); return RET_OK;
    case 'x': value_set_int(v, l->x_attr); return RET_OK;
    case 'y': value_set_int(v, l->y_attr); return RET_OK;
    case 'p': value_set_int(v, l->position); return RET_OK;
    default: return RET_FAIL;
  }
}

// The pointer, and the screen rectangle of the widget at the end of the focus chain.
void record_pointer_and_trigger(self_layouter_menu_t* l) {
  widget_t* wm = window_manager();
  l->pointer = point_init(window_manager_get_pointer_x(wm), window_manager_get_pointer_y(wm));
  if (wm != NULL) {
    // Following key_target down from the window manager reaches the focused widget; its origin,
    // converted to screen coordinates, and its size become the trigger.
    widget_t* focused = wm;
    while (focused->key_target != NULL) focused = focused->key_target;
    point_t p = point_init(0, 0);
    widget_to_global(focused, &p);
    l->trigger = rect_init(p.x, p.y, focused->w, focused->h);
  }
  // Set even when no window manager exists, so the recording is attempted only once.
  l->inited = 1;
}

int64_t resolve_size(uint8_t attr, int64_t size, int64_t avail) {
  if (attr == MENU_SIZE_PERCENT) size = avail * size / 100;
  // For example, 50 percent of 800 is 400, and -100 of 800 is 700.
  return size < 0 ? avail + size : size;
}

// At the pointer when the menu fits after it, else before it, else against the far edge.
int64_t at_pointer(int64_t p, int64_t size, int64_t avail) {
  // With avail 800 and size 200, p 300 gives 300 and p 700 gives 500; with avail 250 and p 100,
  // the far edge 50 is used.
  if (p + size <= avail) return p;
  return p >= size ? p - size : avail - size;
}

int64_t keep_inside(int64_t v, int64_t size, int64_t avail) {
  // The far-edge test comes first, so a menu larger than the area starts at avail - size, which is
  // negative: size 300 in 200 gives -100.
  if (v + size > avail) return avail - size;
  return v < 0 ? 0 : v;
}

// Along the trigger's side: centred (kept on the screen), flush with the far edge, or flush
// with the near edge.
int64_t align_along(uint8_t attr, int64_t start, int64_t length, int64_t size, int64_t avail) {
  // With a trigger at 100 that is 80 wide and a menu 40 wide, centre gives 120, far gives 140 and
  // near gives 100.
  if (attr == MENU_ALIGN_CENTER) return keep_inside(start + (length - size) / 2, size, avail);
  if (attr == MENU_ALIGN_FAR) return start + length - size;
  return start;
}

void place(self_layouter_menu_t* l, rect_t* r, int64_t aw, int64_t ah) {
  // MENU_SIZE_OWN takes the widget's current width or height as the size to resolve.
  int64_t w = resolve_size(l->w_attr, l->w_attr == MENU_SIZE_OWN ? r->w : l->w, aw);
  int64_t h = resolve_size(l->h_attr, l->h_attr == MENU_SIZE_OWN ? r->h : l->h, ah);
  const rect_t* t = &l->trigger;
  int64_t x = r->x;
  int64_t y = r->y;
  switch (l->position) {
    case 'l':
    case 'r':
      // For 'l' and 'r', x_attr is a gap from the trigger. A trigger at x 100 and 80 wide, a menu
      // 60 wide and a gap of 4 give 184 on the right and 36 on the left.
      x = l->position == 'l' ? (int64_t)t->x - w - l->x_attr : (int64_t)t->x + t->w + l->x_attr;
      y = align_along(l->y_attr, t->y, t->h, h, ah);
      break;
    case 'u':
    case 'd':
      // For 'd', the top starts at the trigger's bottom less y_attr; for 'u', the bottom ends at
      // the trigger's top plus y_attr. A trigger at y 50 and 30 high, with a menu 100 high and
      // y_attr 0, gives 80 below and -50 above.
      y = l->position == 'd' ? (int64_t)t->y + t->h - l->y_attr : (int64_t)t->y - h + l->y_attr;
      x = align_along(l->x_attr, t->x, t->w, w, aw);
      break;
    default:
      x = at_pointer(l->pointer.x, w, aw);
      y = at_pointer(l->pointer.y, h, ah);
      break;
  }
  *r = rect_init(layout_coord(x), layout_coord(y), layout_coord(w), layout_coord(h));
}

ret_t self_layouter_menu_layout(self_layouter_t* layouter, widget_t* widget, const rect_t* area) {
  return_value_if_fail(widget != NULL && area != NULL && widget->parent != NULL, RET_BAD_PARAMS);
  // Only windows are placed by this kind.
  return_value_if_fail(widget_is_window(widget), RET_BAD_PARAMS);
  return_value_if_fail(self_layouter_is_menu(layouter), RET_FAIL);
  self_layouter_menu_t* l = menu_cast(layouter);
  // Pointer and trigger are taken once, at the first layout, so relayouts keep the menu where it
  // opened.
  if (!l->inited) record_pointer_and_trigger(l);
  rect_t r = rect_init(widget->x, widget->y, widget->w, widget->h);
  // With an empty area the widget's own rectangle is kept as it is.
  if (area->w > 0 && area->h > 0) place(l, &r, area->w, area->h);
  widget_move_resize_ex(widget, layout_coord((int64_t)area->x + r.x),
                        layout_coord((int64_t)area->y + r.y), r.w, r.h, false);
  return RET_OK;
}

ret_t self_layouter_menu_destroy(self_layouter_t* layouter) {
  return_value_if_fail(layouter != NULL, RET_BAD_PARAMS);
  str_reset(&layouter->params);
  ve_mem_free(layouter);
  return RET_OK;
}

// No to_string: a menu's place depends on where it was opened, not on a text to write back.
const self_layouter_vtable_t s_self_layouter_menu_vtable = {
    .type = "menu",
    .layout = self_layouter_menu_layout,
    .get_param = self_layouter_menu_get_param,
    .set_param = self_layouter_menu_set_param,
    .clone = self_layouter_menu_clone,
    .destroy = self_layouter_menu_destroy,
};

}  // namespace

self_layouter_t* self_layouter_menu_create(void) {
  // The record is zero-filled, so x_attr, y_attr and inited start as 0: near-edge alignment or no
  // offset, and nothing recorded yet.
  self_layouter_menu_t* l = VE_ZALLOC(self_layouter_menu_t);
  return_value_if_fail(l != NULL, NULL);
  str_init(&l->layouter.params, 0);
  l->layouter.vt = &s_self_layouter_menu_vtable;
  l->w_attr = MENU_SIZE_OWN;
  l->h_attr = MENU_SIZE_OWN;
  l->position = 'p';
  return &l->layouter;
}

self_layouter_t* self_layouter_menu_clone(self_layouter_t* layouter) {
  return_value_if_fail(self_layouter_is_menu(layouter), NULL);
  self_layouter_menu_t* copy = VE_ZALLOC(self_layouter_menu_t);
  return_value_if_fail(copy != NULL, NULL);
  *copy = *menu_cast(layouter);
  str_init(&copy->layouter.params, 0);
  const char* text = layouter->params.str;
  if (text != NULL && str_set(&copy->layouter.params, text) != RET_OK) {
    self_layouter_menu_destroy(&copy->layouter);
    return NULL;
  }
  return &copy->layouter;
}

bool self_layouter_is_menu(self_layouter_t* layouter) {
  return layouter != NULL && layouter->vt == &s_self_layouter_menu_vtable;
}

ret_t self_layouter_menu_set_trigger(self_layouter_t* layouter, point_t pointer,
                                     const rect_t* trigger) {
  return_value_if_fail(self_layouter_is_menu(layouter) && trigger != NULL, RET_BAD_PARAMS);
  self_layouter_menu_t* l = menu_cast(layouter);
  // Stores the pointer and trigger rectangle that place reads.
  l->pointer = pointer;
  l->trigger = *trigger;
  return RET_OK;
}
