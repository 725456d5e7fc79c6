// Widget animators from descriptors: "move" and "scale" animate two properties at once, any other
// name one numeric property. Unknown keys are ignored; the common keys are told apart by their
// first character, as stored descriptions have always been read.
#include "framework/animators/widget_animator_factory.h"

#include <cstring>

#include "core/func_call_parser.h"
#include "core/utils.h"
#include "framework/animators/widget_animator_manager.h"
#include "framework/base/enums.h"

namespace {

const uint32_t NAME_SIZE = 32;
const uint32_t DEFAULT_DURATION = 500;

typedef struct _animator_params_t {
  func_call_parser_t parser;
  char type[NAME_SIZE];
  char name[NAME_SIZE];
  widget_t* widget;
  double to_x;
  double to_y;
  double from_x;
  double from_y;
  int32_t delay;
  int32_t easing;
  int32_t duration;
  int32_t yoyo;
  int32_t repeat;
  float time_scale;
  bool auto_start;
  bool auto_destroy;
} animator_params_t;

bool is_type(const animator_params_t* p, const char* type) {
  return strcmp(p->type, type) == 0;
}

ret_t on_name(func_call_parser_t* parser, const char* name) {
  animator_params_t* p = (animator_params_t*)parser;
  widget_t* widget = p->widget;
  ve_strncpy(p->type, name, NAME_SIZE - 1);
  if (is_type(p, "move")) {
    p->from_x = p->to_x = widget->x;
    p->from_y = p->to_y = widget->y;
  } else if (is_type(p, "scale")) {
    p->from_x = p->to_x = widget_get_prop_float(widget, "scale_x", 1);
    p->from_y = p->to_y = widget_get_prop_float(widget, "scale_y", 1);
  } else {
    p->from_x = p->to_x = widget_get_prop_float(widget, p->type, 0);
  }
  return RET_OK;
}

// The four position keys of "move" (integers) and "scale" (floats).
bool on_xy_param(animator_params_t* p, const char* key, double value) {
  if (strcmp(key, "x_from") == 0) {
    p->from_x = value;
  } else if (strcmp(key, "y_from") == 0) {
    p->from_y = value;
  } else if (strcmp(key, "x_to") == 0) {
    p->to_x = value;
  } else if (strcmp(key, "y_to") == 0) {
    p->to_y = value;
  } else {
    return false;
  }
  return true;
}

bool on_type_param(animator_params_t* p, const char* key, const char* value) {
  if (is_type(p, "move")) return on_xy_param(p, key, ve_atoi(value));
  if (is_type(p, "scale")) return on_xy_param(p, key, ve_atof(value));
  if (strcmp(key, "from") == 0) {
    p->from_x = ve_atof(value);
  } else if (strcmp(key, "to") == 0) {
    p->to_x = ve_atof(value);
  } else {
    return false;
  }
  return true;
}

void on_common_param(animator_params_t* p, const char* key, const char* value) {
  switch (key[0]) {
    case 'a':
      if (strcmp(key, "auto_start") == 0) p->auto_start = ve_atob(value);
      if (strcmp(key, "auto_destroy") == 0) p->auto_destroy = ve_atob(value);
      break;
    case 'd':
      if (strcmp(key, "delay") == 0) p->delay = ve_atoi(value);
      if (strcmp(key, "duration") == 0) p->duration = ve_atoi(value);
      break;
    case 'e': {
      const name_value_entry_t* easing = easing_type_find_by_name(value);
      p->easing = easing != NULL ? (int32_t)easing->value : -1;
      break;
    }
    case 'n':
      ve_strncpy(p->name, value, NAME_SIZE - 1);
      break;
    case 'r':
      p->repeat = ve_atoi(value);
      break;
    case 't':
      p->time_scale = (float)ve_atof(value);
      break;
    case 'y':
      p->yoyo = ve_atoi(value);
      break;
    default:
      break;
  }
}

ret_t on_param(func_call_parser_t* parser, const char* key, const char* value) {
  animator_params_t* p = (animator_params_t*)parser;
  if (!on_type_param(p, key, value)) on_common_param(p, key, value);
  return RET_OK;
}

widget_animator_t* create_animator(const animator_params_t* p) {
  widget_t* w = p->widget;
  widget_animator_t* a = NULL;
  if (is_type(p, "move") || is_type(p, "scale")) {
    bool move = is_type(p, "move");
    a = widget_animator_prop2_create(w, p->duration, p->delay, p->easing, move ? "x" : "scale_x",
                                     move ? "y" : "scale_y");
    if (a != NULL) widget_animator_prop2_set_params(a, p->from_x, p->from_y, p->to_x, p->to_y);
  } else {
    a = widget_animator_prop_create(w, p->duration, p->delay, p->easing, p->type);
    if (a != NULL) widget_animator_prop_set_params(a, p->from_x, p->to_x);
  }
  return a;
}

void apply_options(widget_animator_t* a, const animator_params_t* p) {
  if (p->yoyo >= 0) widget_animator_set_yoyo(a, p->yoyo);
  if (p->repeat >= 0) widget_animator_set_repeat(a, p->repeat);
  if (p->auto_start) widget_animator_start(a);
  widget_animator_set_time_scale(a, p->time_scale);
  widget_animator_set_destroy_when_done(a, p->auto_destroy);
  widget_animator_set_name(a, p->name[0] != '\0' ? p->name : p->type);
}

}  // namespace

widget_animator_t* widget_animator_create_from_desc(widget_t* widget, const char* desc) {
  return_value_if_fail(widget != NULL && desc != NULL, NULL);
  animator_params_t p = {};
  p.widget = widget;
  p.easing = EASING_SIN_INOUT;
  p.duration = DEFAULT_DURATION;
  p.yoyo = -1;
  p.repeat = -1;
  p.time_scale = 1;
  p.auto_start = true;
  p.auto_destroy = true;
  if (func_call_parser_init(&p.parser, desc, (uint32_t)strlen(desc)) == NULL) return NULL;
  p.parser.on_name = on_name;
  p.parser.on_param = on_param;
  func_call_parser_parse(&p.parser);
  widget_animator_t* a = create_animator(&p);
  func_call_parser_deinit(&p.parser);
  if (a != NULL) apply_options(a, &p);
  return a;
}
