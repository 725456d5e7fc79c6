#pragma once
// The application settings: one process-wide configuration object behind a locking proxy,
// with typed getters and setters by document path.
#include "core/emitter.h"
#include "core/object.h"

// Wraps obj in a locking proxy and keeps the proxy as the instance (the previous one released).
ret_t app_conf_init(ve_object_t* obj);
ve_object_t* app_conf_get_instance(void);
ret_t app_conf_deinit(void);

ret_t app_conf_save(void);
ret_t app_conf_reload(void);
// Subscribes handler to EVT_PROP_CHANGED of the instance; the id, or 0.
uint32_t app_conf_on_changed(event_handler_t handler, void* ctx);
ret_t app_conf_off_changed(uint32_t id);
ret_t app_conf_off_changed_by_ctx(void* ctx);

ret_t app_conf_set(const char* name, const value_t* v);
ret_t app_conf_get(const char* name, value_t* v);
bool app_conf_exist(const char* name);
ret_t app_conf_remove(const char* name);

ret_t app_conf_set_int(const char* name, int32_t v);
ret_t app_conf_set_int64(const char* name, int64_t v);
ret_t app_conf_set_bool(const char* name, bool v);
ret_t app_conf_set_double(const char* name, double v);
ret_t app_conf_set_str(const char* name, const char* v);
ret_t app_conf_set_wstr(const char* name, const wchar16_t* v);

int32_t app_conf_get_int(const char* name, int32_t defval);
int64_t app_conf_get_int64(const char* name, int64_t defval);
bool app_conf_get_bool(const char* name, bool defval);
double app_conf_get_double(const char* name, double defval);
const char* app_conf_get_str(const char* name, const char* defval);
// The setting converted to UTF-16 into buffer, cut to capacity.
ret_t app_conf_get_wstr(const char* name, wchar16_t* buffer, uint32_t capacity);
