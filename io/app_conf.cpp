/*
 * Keeps one process-wide settings object, wrapped by object_locker_create, and forwards reads,
 * writes, existence checks, removals, save and reload to that wrapper by property name. The typed
 * setters build a value_t and go through app_conf_set. The typed getters call app_conf_get and
 * return the caller's default on any non-OK result. Change subscriptions use the wrapper's emitter
 * directly, so they bracket that access with the wrapper's "lock" and "unlock" commands.
 * app_conf_init must run before the other calls, and app_conf_deinit leaves them without an
 * instance.
 */
#include "io/app_conf.h"

#include "core/object_locker.h"
#include "core/utf8.h"

namespace {

// The wrapper made in app_conf_init and used by every function below; NULL before init and after
// deinit.
ve_object_t* s_app_conf = NULL;

// Runs the wrapper's own lock and unlock commands; they are used only around the direct emitter
// access below.
ret_t lock(void) { return ve_object_exec(s_app_conf, "lock", NULL); }
ret_t unlock(void) { return ve_object_exec(s_app_conf, "unlock", NULL); }

}  // namespace

ret_t app_conf_init(ve_object_t* obj) {
  return_value_if_fail(obj != NULL, RET_BAD_PARAMS);
  // Releasing any earlier wrapper first means a repeated init does not leak it.
  app_conf_deinit();
  s_app_conf = object_locker_create(obj);
  // A failed wrap leaves the instance NULL, because deinit already ran, and is reported as
  // RET_OOM.
  return s_app_conf != NULL ? RET_OK : RET_OOM;
}

ve_object_t* app_conf_get_instance(void) { return s_app_conf; }

ret_t app_conf_deinit(void) {
  if (s_app_conf != NULL) ve_object_unref(s_app_conf);
  s_app_conf = NULL;
  return RET_OK;
}

ret_t app_conf_save(void) { return ve_object_exec(s_app_conf, "save", NULL); }

ret_t app_conf_reload(void) { return ve_object_exec(s_app_conf, "reload", NULL); }

uint32_t app_conf_on_changed(event_handler_t handler, void* ctx) {
  // Returns 0 for a NULL handler, no instance, or a failed lock; unlock is called only after the
  // lock succeeded.
  if (handler == NULL || s_app_conf == NULL || lock() != RET_OK) return 0;
  uint32_t id = emitter_on(&s_app_conf->emitter, EVT_PROP_CHANGED, handler, ctx);
  unlock();
  return id;
}

ret_t app_conf_off_changed(uint32_t id) {
  return_value_if_fail(s_app_conf != NULL, RET_BAD_PARAMS);
  return_value_if_fail(lock() == RET_OK, RET_FAIL);
  ret_t ret = emitter_off(&s_app_conf->emitter, id);
  unlock();
  return ret;
}

ret_t app_conf_off_changed_by_ctx(void* ctx) {
  return_value_if_fail(s_app_conf != NULL, RET_BAD_PARAMS);
  return_value_if_fail(lock() == RET_OK, RET_FAIL);
  ret_t ret = emitter_off_by_ctx(&s_app_conf->emitter, ctx);
  unlock();
  return ret;
}

ret_t app_conf_set(const char* name, const value_t* v) {
  return ve_object_set_prop(s_app_conf, name, v);
}

ret_t app_conf_get(const char* name, value_t* v) { return ve_object_get_prop(s_app_conf, name, v); }

bool app_conf_exist(const char* name) { return ve_object_has_prop(s_app_conf, name); }

ret_t app_conf_remove(const char* name) { return ve_object_remove_prop(s_app_conf, name); }

ret_t app_conf_set_int(const char* name, int32_t x) {
  value_t v;
  return app_conf_set(name, value_set_int32(&v, x));
}

ret_t app_conf_set_int64(const char* name, int64_t x) {
  value_t v;
  return app_conf_set(name, value_set_int64(&v, x));
}

ret_t app_conf_set_bool(const char* name, bool x) {
  value_t v;
  return app_conf_set(name, value_set_bool(&v, x));
}

ret_t app_conf_set_double(const char* name, double x) {
  value_t v;
  return app_conf_set(name, value_set_double(&v, x));
}

ret_t app_conf_set_str(const char* name, const char* x) {
  value_t v;
  return app_conf_set(name, value_set_str(&v, x));
}

ret_t app_conf_set_wstr(const char* name, const wchar16_t* x) {
  return_value_if_fail(name != NULL && x != NULL, RET_BAD_PARAMS);
  str_t s;
  return_value_if_fail(str_init(&s, 0) != NULL, RET_OOM);
  // The UTF-16 text is converted to UTF-8 in a temporary str_t; a NULL buffer is stored as "". s
  // is reset on both the success and the failure path.
  ret_t ret = str_from_wstr(&s, x) == RET_OK ? app_conf_set_str(name, s.str != NULL ? s.str : "")
                                             : RET_OOM;
  str_reset(&s);
  return ret;
}

int32_t app_conf_get_int(const char* name, int32_t defval) {
  value_t v;
  // Any failure, including an unknown name or no instance, yields defval; converting from the
  // stored type is left to value_int.
  return app_conf_get(name, &v) == RET_OK ? value_int(&v) : defval;
}

int64_t app_conf_get_int64(const char* name, int64_t defval) {
  value_t v;
  return app_conf_get(name, &v) == RET_OK ? value_int64(&v) : defval;
}

bool app_conf_get_bool(const char* name, bool defval) {
  value_t v;
  return app_conf_get(name, &v) == RET_OK ? value_bool(&v) : defval;
}

double app_conf_get_double(const char* name, double defval) {
  value_t v;
  return app_conf_get(name, &v) == RET_OK ? value_double(&v) : defval;
}

const char* app_conf_get_str(const char* name, const char* defval) {
  value_t v;
  // Nothing is copied: the result is whatever value_str gives for the fetched v.
  return app_conf_get(name, &v) == RET_OK ? value_str(&v) : defval;
}

ret_t app_conf_get_wstr(const char* name, wchar16_t* buffer, uint32_t capacity) {
  // capacity counts wchar16_t units, and 2 is the least that holds one character and a terminator.
  // The buffer is emptied first, so a missing setting leaves "".
  return_value_if_fail(buffer != NULL && capacity >= 2, RET_BAD_PARAMS);
  buffer[0] = 0;
  // A NULL default tells a missing setting apart from an empty one.
  const char* text = app_conf_get_str(name, NULL);
  return_value_if_fail(text != NULL, RET_NOT_FOUND);
  ve_utf8_to_utf16(text, buffer, capacity);
  return RET_OK;
}
