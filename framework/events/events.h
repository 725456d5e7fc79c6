#pragma once
// The framework's event numbers and the records they travel in. Every record starts with the
// core's event_t head and keeps its own size there: copies (event_clone) and casts rely on it.
#include "core/event.h"
#include "core/main_loop.h"
#include "core/value.h"

typedef struct _widget_t widget_t;
typedef struct _canvas_t canvas_t;
typedef struct _system_info_t system_info_t;

// Numbers of the widget framework, the main-loop requests and the chart widgets. 6, 275, 322
// and 328 are gaps on purpose: nothing sends or tests them.
enum {
  EVT_POINTER_DOWN = 255,
  EVT_POINTER_DOWN_BEFORE_CHILDREN = 256,
  EVT_POINTER_MOVE = 257,
  EVT_POINTER_MOVE_BEFORE_CHILDREN = 258,
  EVT_POINTER_UP = 259,
  EVT_POINTER_UP_BEFORE_CHILDREN = 260,
  EVT_WHEEL = 261,
  EVT_WHEEL_BEFORE_CHILDREN = 262,
  EVT_POINTER_DOWN_ABORT = 263,
  EVT_CONTEXT_MENU = 264,
  EVT_POINTER_ENTER = 265,
  EVT_POINTER_LEAVE = 266,
  EVT_LONG_PRESS = 267,
  EVT_CLICK = 268,
  EVT_DOUBLE_CLICK = 269,
  EVT_FOCUS = 270,
  EVT_BLUR = 271,
  EVT_KEY_DOWN = 272,
  EVT_KEY_LONG_PRESS = 273,
  EVT_KEY_DOWN_BEFORE_CHILDREN = 274,
  EVT_KEY_UP = 276,
  EVT_KEY_UP_BEFORE_CHILDREN = 277,
  EVT_WILL_MOVE = 278,
  EVT_MOVE = 279,
  EVT_WILL_RESIZE = 280,
  EVT_RESIZE = 281,
  EVT_WILL_MOVE_RESIZE = 282,
  EVT_MOVE_RESIZE = 283,
  EVT_VALUE_WILL_CHANGE = 284,
  EVT_VALUE_CHANGED = 285,
  EVT_VALUE_CHANGING = 286,
  EVT_PAINT = 287,
  EVT_BEFORE_PAINT = 288,
  EVT_AFTER_PAINT = 289,
  EVT_PAINT_DONE = 290,
// The locale layer below the framework names this number too.
#ifndef EVT_LOCALE_CHANGED
  EVT_LOCALE_CHANGED = 291,
#endif
  EVT_ANIM_START = 292,
  EVT_ANIM_STOP = 293,
  EVT_ANIM_PAUSE = 294,
  EVT_ANIM_ONCE = 295,
  EVT_ANIM_END = 296,
  EVT_WINDOW_LOAD = 297,
  EVT_WIDGET_LOAD = 298,
  EVT_WINDOW_WILL_OPEN = 299,
  EVT_WINDOW_OPEN = 300,
  EVT_WINDOW_TO_BACKGROUND = 301,
  EVT_WINDOW_TO_FOREGROUND = 302,
  EVT_WINDOW_CLOSE = 303,
  EVT_REQUEST_CLOSE_WINDOW = 304,
  EVT_TOP_WINDOW_CHANGED = 305,
  EVT_IM_START = 306,
  EVT_IM_STOP = 307,
  EVT_IM_COMMIT = 308,
  EVT_IM_CLEAR = 309,
  EVT_IM_CANCEL = 310,
  EVT_IM_PREEDIT = 311,
  EVT_IM_PREEDIT_CONFIRM = 312,
  EVT_IM_PREEDIT_ABORT = 313,
  EVT_IM_SHOW_CANDIDATES = 314,
  EVT_IM_SHOW_PRE_CANDIDATES = 315,
  EVT_IM_LANG_CHANGED = 316,
  EVT_IM_ACTION = 317,
  EVT_IM_ACTION_INFO = 318,
  EVT_DRAG_START = 319,
  EVT_DRAG = 320,
  EVT_DRAG_END = 321,
  EVT_SCREEN_SAVER = 323,
  EVT_LOW_MEMORY = 324,
  EVT_OUT_OF_MEMORY = 325,
  EVT_ORIENTATION_WILL_CHANGE = 326,
  EVT_ORIENTATION_CHANGED = 327,
  EVT_REQUEST_QUIT_APP = 329,
  EVT_THEME_WILL_CHANGE = 330,
  EVT_THEME_CHANGED = 331,
  EVT_CHILD_ADDED = 332,
  EVT_CHILD_REMOVED = 333,
  EVT_SCROLL_START = 334,
  EVT_SCROLL = 335,
  EVT_SCROLL_END = 336,
  EVT_MULTI_GESTURE = 337,
  EVT_PAGE_CHANGED = 338,
  EVT_OFFSET_CHANGED = 339,
  // 340 to 342, the asset events, are numbered with the core's events.
  EVT_TIMER = 343,
  EVT_DATA = 344,
  EVT_CONNECT = 345,
  EVT_MODEL_CHANGE = 346,
  EVT_SYSTEM = 347,
  EVT_REQUEST_ADD_IDLE = REQ_ADD_IDLE,
  EVT_REQUEST_ADD_TIMER = REQ_ADD_TIMER,
  EVT_REQUEST_EXEC = REQ_EXEC_IN_UI,
  EVT_CHART_DRAGGED = 8292,
  EVT_FIFO_WILL_SET = 12288,
  EVT_FIFO_SET = 12289,
  EVT_FIFO_WILL_PUSH = 12290,
  EVT_FIFO_PUSHED = 12291,
  EVT_FIFO_WILL_POP = 12292,
  EVT_FIFO_POPPED = 12293,
};

typedef struct _pointer_event_t {
  event_t e;
  int32_t x;
  int32_t y;
  int32_t button;  // 1 left, 3 right
  uint8_t pressed;
  uint8_t alt;
  uint8_t ctrl;
  uint8_t cmd;
  uint8_t menu;
  uint8_t shift;
} pointer_event_t;

typedef struct _key_event_t {
  event_t e;
  uint32_t key;
  uint8_t alt;
  uint8_t lalt;
  uint8_t ralt;
  uint8_t ctrl;
  uint8_t lctrl;
  uint8_t rctrl;
  uint8_t shift;
  uint8_t lshift;
  uint8_t rshift;
  uint8_t cmd;
  uint8_t menu;
  uint8_t capslock;
} key_event_t;

typedef struct _wheel_event_t {
  event_t e;
  int32_t dy;
  uint8_t alt;
  uint8_t ctrl;
  uint8_t shift;
} wheel_event_t;

typedef struct _value_change_event_t {
  event_t e;
  value_t old_value;
  value_t new_value;
} value_change_event_t;

typedef struct _offset_change_event_t {
  event_t e;
  float old_offset;
  float new_offset;
} offset_change_event_t;

// Degrees: 0, 90, 180, 270.
typedef struct _orientation_event_t {
  event_t e;
  int32_t orientation;
  int32_t old_orientation;
} orientation_event_t;

typedef struct _paint_event_t {
  event_t e;
  canvas_t* canvas;
} paint_event_t;

typedef struct _window_event_t {
  event_t e;
  widget_t* window;
} window_event_t;

typedef struct _multi_gesture_event_t {
  event_t e;
  int32_t x;
  int32_t y;
  float rotation;
  float distance;
} multi_gesture_event_t;

typedef struct _theme_change_event_t {
  event_t e;
  const char* theme_name;
} theme_change_event_t;

typedef struct _model_change_event_t {
  event_t e;
  const char* name;
  const char* change_type;
  ve_object_t* model;
} model_change_event_t;

typedef struct _system_event_t {
  event_t e;
  void* native_event;
} system_event_t;

// Text committed by the input method to the focused editor.
typedef struct _im_commit_event_t {
  event_t e;
  const char* text;
  uint8_t replace;
} im_commit_event_t;

// A candidate list for the candidate bars: count texts, each terminated, one after the other.
typedef struct _im_candidates_event_t {
  event_t e;
  const char* candidates;
  uint32_t candidates_nr;
  int32_t selected;
} im_candidates_event_t;

event_t* pointer_event_init(pointer_event_t* e, uint32_t type, void* target, int32_t x, int32_t y);
event_t* key_event_init(key_event_t* e, uint32_t type, void* target, uint32_t key);
event_t* wheel_event_init(wheel_event_t* e, uint32_t type, void* target, int32_t dy);
event_t* value_change_event_init(value_change_event_t* e, uint32_t type, void* target);
event_t* offset_change_event_init(offset_change_event_t* e, uint32_t type, void* target,
                                  float old_offset, float new_offset);
// The old orientation comes first here, the new one first in the record.
event_t* orientation_event_init(orientation_event_t* e, uint32_t type, void* target,
                                int32_t old_orientation, int32_t orientation);
event_t* paint_event_init(paint_event_t* e, uint32_t type, void* target, canvas_t* canvas);
event_t* window_event_init(window_event_t* e, uint32_t type, void* target, widget_t* window);
event_t* multi_gesture_event_init(multi_gesture_event_t* e, void* target, int32_t x, int32_t y,
                                  float rotation, float distance);
event_t* theme_change_event_init(theme_change_event_t* e, uint32_t type, const char* theme_name);
event_t* system_event_init(system_event_t* e, void* target, void* native_event);
// Not zero-filled first; target is the model.
event_t* model_change_event_init(model_change_event_t* e, const char* name,
                                 const char* change_type, ve_object_t* model);
event_t* im_commit_event_init(im_commit_event_t* e, const char* text, bool replace);
event_t* im_candidates_event_init(im_candidates_event_t* e, uint32_t type, const char* candidates,
                                  uint32_t candidates_nr, int32_t selected);

// Each answers the event only when its type belongs to the record and its size is the
// record's; a record of another kind or size gives NULL.
pointer_event_t* pointer_event_cast(event_t* e);
key_event_t* key_event_cast(event_t* e);
wheel_event_t* wheel_event_cast(event_t* e);
value_change_event_t* value_change_event_cast(event_t* e);
offset_change_event_t* offset_change_event_cast(event_t* e);
orientation_event_t* orientation_event_cast(event_t* e);
paint_event_t* paint_event_cast(event_t* e);
window_event_t* window_event_cast(event_t* e);
multi_gesture_event_t* multi_gesture_event_cast(event_t* e);
theme_change_event_t* theme_change_event_cast(event_t* e);
system_event_t* system_event_cast(event_t* e);
model_change_event_t* model_change_event_cast(event_t* e);
im_commit_event_t* im_commit_event_cast(event_t* e);
im_candidates_event_t* im_candidates_event_cast(event_t* e);

// The number of an event name of scripts and UI descriptions ("click", "key_down", ...); 0 for
// a name it does not know.
int32_t event_from_name(const char* name);

// Maps the pointer for the display orientation held by info (its lcd width and height).
ret_t pointer_event_rotate(pointer_event_t* e, const system_info_t* info);
