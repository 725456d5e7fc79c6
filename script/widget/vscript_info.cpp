// Script handlers on widgets: installing one from an "on:<event>" property, compiling it at the
// first event, the variables an event leaves on the context object, and what a run answers to
// the emitter.
#include <cstdio>

#include "core/log.h"
#include "core/mem.h"
#include "core/object_default.h"
#include "core/utils.h"
#include "framework/base/enums.h"
#include "framework/events/events.h"
#include "framework/window_manager/window_manager.h"
#include "script/widget/vscript_info.h"

namespace {

const char ON_PREFIX[] = "on:";
const char GLOBAL_PREFIX[] = "global";
const char GLOBAL_VARS_CHANGED[] = "global_vars_changed";
const char MODEL_PROP[] = "__model__";
const char UNKNOWN_KEY[] = "unkown";
// The property holding a handler is named after its event, cut to this many characters.
const uint32_t INFO_PROP_NAME_SIZE = 31;

ret_t destroy_info(void* data) { return vscript_info_destroy((vscript_info_t*)data); }

void set_bool(ve_object_t* obj, const char* name, uint8_t b) {
  ve_object_set_prop_bool(obj, name, b != 0);
}

void set_pointer_vars(ve_object_t* obj, event_t* e) {
  pointer_event_t* pe = pointer_event_cast(e);
  if (pe == NULL) return;
  ve_object_set_prop_int(obj, "x", pe->x);
  ve_object_set_prop_int(obj, "y", pe->y);
  set_bool(obj, "alt", pe->alt);
  set_bool(obj, "cmd", pe->cmd);
  set_bool(obj, "menu", pe->menu);
  set_bool(obj, "ctrl", pe->ctrl);
}

void set_key_vars(ve_object_t* obj, event_t* e) {
  key_event_t* ke = key_event_cast(e);
  if (ke == NULL) return;
  const name_value_entry_t* entry = key_code_find_by_value(ke->key);
  ve_object_set_prop_str(obj, "key", entry != NULL ? entry->name : UNKNOWN_KEY);
  set_bool(obj, "alt", ke->alt);
  set_bool(obj, "cmd", ke->cmd);
  set_bool(obj, "menu", ke->menu);
  set_bool(obj, "ctrl", ke->ctrl);
}

void set_model_vars(ve_object_t* obj, event_t* e) {
  model_change_event_t* me = model_change_event_cast(e);
  if (me == NULL) return;
  ve_object_set_prop_str(obj, "name", me->name);
  ve_object_set_prop_str(obj, "change_type", me->change_type);
  ve_object_set_prop_object(obj, "model", me->model);
}

// The context object: the widget as "self" and its model, when it has one.
ret_t create_context(vscript_info_t* info) {
  if (info->obj != NULL) return RET_OK;
  ve_object_t* model = NULL;
  value_t v;
  if (widget_get_prop(info->widget, MODEL_PROP, &v) == RET_OK && v.type == VALUE_TYPE_OBJECT) {
    model = value_object(&v);
  }
  info->obj = object_default_create();
  return_value_if_fail(info->obj != NULL, RET_BAD_PARAMS);
  if (model != NULL) ve_object_set_prop_object(info->obj, MODEL_PROP, model);
  ve_object_set_prop_pointer(info->obj, "self", info->widget);
  return RET_OK;
}

bool prop_is_true(ve_object_t* obj, const char* name) {
  value_t v;
  return ve_object_get_prop(obj, name, &v) == RET_OK && value_bool(&v);
}

// Subscribes the handler where its event comes from; false when there is nowhere to.
bool subscribe(vscript_info_t* info, const char* event, int32_t type) {
  if (strcmp(event, GLOBAL_VARS_CHANGED) == 0) {
    ve_object_t* globals = vscript_get_global_object();
    if (globals == NULL) return false;
    info->emitter = &globals->emitter;
    emitter_on(info->emitter, EVT_PROPS_CHANGED, vscript_info_on_event, info);
    emitter_on(info->emitter, EVT_PROP_CHANGED, vscript_info_on_event, info);
    return true;
  }
  if (strncmp(event, GLOBAL_PREFIX, sizeof(GLOBAL_PREFIX) - 1) == 0) {
    widget_t* wm = window_manager();
    if (wm == NULL) return false;
    if (widget_on(wm, (uint32_t)type, vscript_info_on_event, info) == 0) return false;
    info->emitter = wm->emitter;  // the window manager creates it on the first subscription
    return true;
  }
  return widget_on(info->widget, (uint32_t)type, vscript_info_on_event, info) != 0;
}

}  // namespace

vscript_info_t* vscript_info_create(const char* code, widget_t* widget) {
  return_value_if_fail(code != NULL && widget != NULL, NULL);
  vscript_info_t* info = VE_ZALLOC(vscript_info_t);
  return_value_if_fail(info != NULL, NULL);
  info->code = ve_strdup(code);
  if (info->code == NULL) {
    ve_mem_free(info);
    return NULL;
  }
  info->widget = widget;
  return info;
}

ret_t vscript_info_destroy(vscript_info_t* info) {
  return_value_if_fail(info != NULL, RET_BAD_PARAMS);
  VE_FREE(info->code);
  if (info->vscript != NULL) vscript_destroy(info->vscript);
  if (info->emitter != NULL) {
    emitter_off_by_ctx(info->emitter, info);
  } else {
    widget_off_by_ctx(info->widget, info);
  }
  if (info->obj != NULL) ve_object_unref(info->obj);
  ve_mem_free(info);
  return RET_OK;
}

ret_t vscript_info_prepare(vscript_info_t* info, event_t* e) {
  return_value_if_fail(info != NULL, RET_BAD_PARAMS);
  if (info->vscript == NULL) {
    return_value_if_fail(create_context(info) == RET_OK, RET_BAD_PARAMS);
    info->vscript = vscript_create(info->obj, info->code);
    if (info->vscript == NULL) return RET_BAD_PARAMS;
    VE_FREE(info->code);
  }
  if (e == NULL) return RET_OK;
  switch (e->type) {
    case EVT_POINTER_DOWN:
    case EVT_POINTER_MOVE:
    case EVT_POINTER_UP:
    case EVT_CLICK:
      set_pointer_vars(info->obj, e);
      break;
    case EVT_KEY_DOWN:
    case EVT_KEY_LONG_PRESS:
    case EVT_KEY_UP:
      set_key_vars(info->obj, e);
      break;
    case EVT_MODEL_CHANGE:
      set_model_vars(info->obj, e);
      break;
    default:
      break;
  }
  return RET_OK;
}

// RET_STOP and RET_REMOVE are variables of the context object: once set they stay in effect for
// later runs until the script sets them back.
ret_t vscript_info_exec(vscript_info_t* info) {
  return_value_if_fail(info != NULL && info->vscript != NULL, RET_BAD_PARAMS);
  value_t v;
  value_set_int32(&v, 0);
  if (vscript_exec(info->vscript, &v) != RET_OK) {
    value_reset(&v);
    return RET_OK;
  }
  ret_t r = RET_OK;
  if (prop_is_true(info->obj, "RET_STOP")) r = RET_STOP;
  if (prop_is_true(info->obj, "RET_REMOVE")) r = RET_REMOVE;
  if (r == RET_OK && (v.type == VALUE_TYPE_INT32 || v.type == VALUE_TYPE_UINT32)) {
    r = (ret_t)value_int(&v);
  }
  value_reset(&v);
  return r;
}

// A script that failed to compile keeps busy set, so it is not tried again.
ret_t vscript_info_on_event(void* ctx, event_t* e) {
  vscript_info_t* info = (vscript_info_t*)ctx;
  if (info->busy) return RET_OK;
  if (!ve_is_ui_thread()) {
    log_debug("not supported trigger in none ui thread\n");
    return RET_OK;
  }
  info->busy = 1;
  if (vscript_info_prepare(info, e) != RET_OK) return RET_BAD_PARAMS;
  ret_t r = vscript_info_exec(info);
  info->busy = 0;
  return r;
}

ret_t vscript_info_install(widget_t* widget, const char* name, const value_t* v) {
  return_value_if_fail(widget != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  return_value_if_fail(strncmp(name, ON_PREFIX, sizeof(ON_PREFIX) - 1) == 0, RET_BAD_PARAMS);
  const char* event = name + sizeof(ON_PREFIX) - 1;
  int32_t type = 0;
  if (strcmp(event, GLOBAL_VARS_CHANGED) != 0) {
    type = event_from_name(event);
    if (type == 0) {
      log_debug("not found event %s\n", name);
      return RET_NOT_FOUND;
    }
  }
  vscript_info_t* info = vscript_info_create(value_str(v), widget);
  if (info == NULL) return RET_NOT_FOUND;
  if (!subscribe(info, event, type)) {
    info->emitter = NULL;
    vscript_info_destroy(info);
    return RET_FAIL;
  }
  char prop[INFO_PROP_NAME_SIZE];
  snprintf(prop, sizeof(prop), "%s-vscript-info", event);
  // Replacing the property destroys the handler it held.
  return widget_set_prop_pointer_ex(widget, prop, info, destroy_info);
}
