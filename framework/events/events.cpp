/*
 * Fills and checks the framework's event records. Each init zero-fills its record through
 * record_init, stamps the head with the type, target and the record's own size, sets the fields it
 * takes and returns the head for dispatch. Each cast goes the other way: it answers the record for
 * a head only when the head's type lies in the record's range and its size equals sizeof the
 * record. The static asserts pin those sizes, because the casts compare them at run time.
 * pointer_event_rotate maps a pointer's coordinates for the display orientation.
 */
#include "framework/events/events.h"

#include "core/system_info.h"
#include "core/time_now.h"

// Pinned sizes: adding or removing a field in a record fails the build here, instead of silently
// changing the size that the head carries and the casts compare.
static_assert(sizeof(pointer_event_t) == 56, "pointer_event_t is 56 bytes");
static_assert(sizeof(key_event_t) == 48, "key_event_t is 48 bytes");
static_assert(sizeof(wheel_event_t) == 40, "wheel_event_t is 40 bytes");
static_assert(sizeof(value_change_event_t) == 80, "value_change_event_t is 80 bytes");
// Seven records share 40 bytes, and pointer and model records share 56, so size alone does not
// tell records apart. The type ranges in the casts do, except in offset_change_event_cast, which
// takes any type.
static_assert(sizeof(offset_change_event_t) == 40, "offset_change_event_t is 40 bytes");
static_assert(sizeof(orientation_event_t) == 40, "orientation_event_t is 40 bytes");
static_assert(sizeof(paint_event_t) == 40, "paint_event_t is 40 bytes");
static_assert(sizeof(window_event_t) == 40, "window_event_t is 40 bytes");
static_assert(sizeof(multi_gesture_event_t) == 48, "multi_gesture_event_t is 48 bytes");
static_assert(sizeof(theme_change_event_t) == 40, "theme_change_event_t is 40 bytes");
static_assert(sizeof(model_change_event_t) == 56, "model_change_event_t is 56 bytes");
static_assert(sizeof(system_event_t) == 40, "system_event_t is 40 bytes");

namespace {

// Zero-fills a record and gives it a head of its own type, target and size.
template <typename T>
T* record_init(T* e, uint32_t type, void* target) {
  // A NULL record gives NULL, which each caller's check turns into a NULL head.
  if (e == NULL) return NULL;
  memset(e, 0, sizeof(T));
  e->e = event_init(type, target);
  // Written after event_init so that the head carries sizeof(T), the value record_cast compares;
  // for a pointer_event_t that is 56.
  e->e.size = sizeof(T);
  return e;
}

// The record itself when its type lies in [first, last] and its size is the record's.
template <typename T>
T* record_cast(event_t* e, int32_t first, int32_t last) {
  // Types compare as signed 32-bit values and both bounds are inclusive. A head with a type in
  // range but any other size still gives NULL on the next line.
  if (e == NULL || e->type < first || e->type > last) return NULL;
  return e->size == (int32_t)sizeof(T) ? (T*)e : NULL;
}

template <typename T>
T* record_cast_any_type(event_t* e) {
  // The full int32_t range lets every type through, so the size is the only check left.
  return record_cast<T>(e, INT32_MIN, INT32_MAX);
}

}  // namespace

event_t* pointer_event_init(pointer_event_t* e, uint32_t type, void* target, int32_t x,
                            int32_t y) {
  return_value_if_fail(record_init(e, type, target) != NULL, NULL);
  e->x = x;
  e->y = y;
  // button starts as 1, the left button by the record's field comment; pressed and every modifier
  // stay 0 from the zero-fill.
  e->button = 1;
  return &e->e;
}

event_t* key_event_init(key_event_t* e, uint32_t type, void* target, uint32_t key) {
  return_value_if_fail(record_init(e, type, target) != NULL, NULL);
  e->key = key;
  return &e->e;
}

event_t* wheel_event_init(wheel_event_t* e, uint32_t type, void* target, int32_t dy) {
  return_value_if_fail(record_init(e, type, target) != NULL, NULL);
  e->dy = dy;
  return &e->e;
}

event_t* value_change_event_init(value_change_event_t* e, uint32_t type, void* target) {
  return_value_if_fail(record_init(e, type, target) != NULL, NULL);
  // Only the head is set here; old_value and new_value stay as the zero-fill left them.
  return &e->e;
}

event_t* offset_change_event_init(offset_change_event_t* e, uint32_t type, void* target,
                                  float old_offset, float new_offset) {
  return_value_if_fail(record_init(e, type, target) != NULL, NULL);
  e->old_offset = old_offset;
  e->new_offset = new_offset;
  return &e->e;
}

event_t* orientation_event_init(orientation_event_t* e, uint32_t type, void* target,
                                int32_t old_orientation, int32_t orientation) {
  return_value_if_fail(record_init(e, type, target) != NULL, NULL);
  // The parameters come old first, but the record stores the new orientation first; the fields are
  // assigned by name, so the order of these lines does not matter.
  e->orientation = orientation;
  e->old_orientation = old_orientation;
  return &e->e;
}

event_t* paint_event_init(paint_event_t* e, uint32_t type, void* target, canvas_t* canvas) {
  return_value_if_fail(record_init(e, type, target) != NULL, NULL);
  e->canvas = canvas;
  return &e->e;
}

event_t* window_event_init(window_event_t* e, uint32_t type, void* target, widget_t* window) {
  return_value_if_fail(record_init(e, type, target) != NULL, NULL);
  e->window = window;
  return &e->e;
}

event_t* multi_gesture_event_init(multi_gesture_event_t* e, void* target, int32_t x, int32_t y,
                                  float rotation, float distance) {
  // The type is fixed, and multi_gesture_event_cast accepts that one type only.
  return_value_if_fail(record_init(e, EVT_MULTI_GESTURE, target) != NULL, NULL);
  e->x = x;
  e->y = y;
  e->rotation = rotation;
  e->distance = distance;
  return &e->e;
}

event_t* theme_change_event_init(theme_change_event_t* e, uint32_t type, const char* theme_name) {
  // A theme change always has a NULL target.
  return_value_if_fail(record_init(e, type, NULL) != NULL, NULL);
  e->theme_name = theme_name;
  return &e->e;
}

event_t* system_event_init(system_event_t* e, void* target, void* native_event) {
  return_value_if_fail(record_init(e, EVT_SYSTEM, target) != NULL, NULL);
  e->native_event = native_event;
  return &e->e;
}

event_t* model_change_event_init(model_change_event_t* e, const char* name,
                                 const char* change_type, ve_object_t* model) {
  // Unlike the other inits, this one requires name and change_type to be non-NULL. The head takes
  // the model as its target, and every field after the head is assigned here.
  return_value_if_fail(e != NULL && name != NULL && change_type != NULL, NULL);
  e->e = event_init(EVT_MODEL_CHANGE, model);
  e->e.size = sizeof(model_change_event_t);
  e->name = name;
  e->change_type = change_type;
  e->model = model;
  return &e->e;
}

// The input method's records carry their own size like every other record, so a clone made
// for a later dispatch keeps the text and the candidate list.
event_t* im_commit_event_init(im_commit_event_t* e, const char* text, bool replace) {
  // text is checked before record_init runs, so a NULL text leaves the record untouched.
  return_value_if_fail(text != NULL && record_init(e, EVT_IM_COMMIT, NULL) != NULL, NULL);
  e->text = text;
  // Stored as 0 or 1 in a byte.
  e->replace = replace ? 1 : 0;
  return &e->e;
}

event_t* im_candidates_event_init(im_candidates_event_t* e, uint32_t type, const char* candidates,
                                  uint32_t candidates_nr, int32_t selected) {
  return_value_if_fail(record_init(e, type, NULL) != NULL, NULL);
  e->candidates = candidates;
  e->candidates_nr = candidates_nr;
  e->selected = selected;
  return &e->e;
}

pointer_event_t* pointer_event_cast(event_t* e) {
  // Accepts 255 to 268, which includes the before-children numbers, wheel (261, 262), abort,
  // context menu, enter and leave. A wheel head still fails here, because its size is 40, not 56.
  return record_cast<pointer_event_t>(e, EVT_POINTER_DOWN, EVT_CLICK);
}

key_event_t* key_event_cast(event_t* e) {
  // 272 to 277 includes long press and both before-children numbers; 275 is a gap.
  return record_cast<key_event_t>(e, EVT_KEY_DOWN, EVT_KEY_UP_BEFORE_CHILDREN);
}

wheel_event_t* wheel_event_cast(event_t* e) {
  return record_cast<wheel_event_t>(e, EVT_WHEEL, EVT_WHEEL_BEFORE_CHILDREN);
}

value_change_event_t* value_change_event_cast(event_t* e) {
  // 284 to 286: will-change, changed and changing.
  return record_cast<value_change_event_t>(e, EVT_VALUE_WILL_CHANGE, EVT_VALUE_CHANGING);
}

offset_change_event_t* offset_change_event_cast(event_t* e) {
  return record_cast_any_type<offset_change_event_t>(e);
}

orientation_event_t* orientation_event_cast(event_t* e) {
  return record_cast<orientation_event_t>(e, EVT_ORIENTATION_WILL_CHANGE,
                                          EVT_ORIENTATION_CHANGED);
}

paint_event_t* paint_event_cast(event_t* e) {
  // 287 to 289; EVT_PAINT_DONE (290) gives NULL.
  return record_cast<paint_event_t>(e, EVT_PAINT, EVT_AFTER_PAINT);
}

window_event_t* window_event_cast(event_t* e) {
  if (e == NULL) return NULL;
  // 301 and 302 travel in window records too, but their readers take the plain head.
  bool accepted = e->type == EVT_WINDOW_WILL_OPEN || e->type == EVT_WINDOW_OPEN ||
                  e->type == EVT_WINDOW_CLOSE;
  // The type is already checked, so only the size remains to test.
  return accepted ? record_cast_any_type<window_event_t>(e) : NULL;
}

multi_gesture_event_t* multi_gesture_event_cast(event_t* e) {
  return record_cast<multi_gesture_event_t>(e, EVT_MULTI_GESTURE, EVT_MULTI_GESTURE);
}

theme_change_event_t* theme_change_event_cast(event_t* e) {
  return record_cast<theme_change_event_t>(e, EVT_THEME_WILL_CHANGE, EVT_THEME_CHANGED);
}

system_event_t* system_event_cast(event_t* e) {
  return record_cast<system_event_t>(e, EVT_SYSTEM, EVT_SYSTEM);
}

model_change_event_t* model_change_event_cast(event_t* e) {
  return record_cast<model_change_event_t>(e, EVT_MODEL_CHANGE, EVT_MODEL_CHANGE);
}

im_commit_event_t* im_commit_event_cast(event_t* e) {
  return record_cast<im_commit_event_t>(e, EVT_IM_COMMIT, EVT_IM_COMMIT);
}

im_candidates_event_t* im_candidates_event_cast(event_t* e) {
  // 314 and 315: the candidate list and the pre-candidate list.
  return record_cast<im_candidates_event_t>(e, EVT_IM_SHOW_CANDIDATES,
                                            EVT_IM_SHOW_PRE_CANDIDATES);
}

// Example with lcd_w 800, lcd_h 480 and orientation 90: the point (10, 20) becomes (480 - 20 - 1,
// 10) = (459, 10). Any other orientation, 0 included, leaves the point as it is and still answers
// RET_OK.
ret_t pointer_event_rotate(pointer_event_t* e, const system_info_t* info) {
  return_value_if_fail(e != NULL && info != NULL, RET_BAD_PARAMS);
  const int32_t w = (int32_t)info->lcd_w;
  const int32_t h = (int32_t)info->lcd_h;
  // Copied first because each case writes e->x before it reads the old coordinates again; e->y =
  // e->x would otherwise read the new value.
  const int32_t x = e->x;
  const int32_t y = e->y;
  switch (info->lcd_orientation) {
    case 90:
      e->x = h - y - 1;
      e->y = x;
      break;
    case 180:
      e->x = w - x - 1;
      e->y = h - y - 1;
      break;
    case 270:
      e->x = y;
      e->y = w - x - 1;
      break;
    default:
      break;
  }
  return RET_OK;
}
