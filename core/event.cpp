/*
 * Builds event records: a common head holding type, size, time and target, and derived records
 * that embed that head as their first member e. The derived init functions stamp the head with the
 * byte size of the whole record, which event_clone later copies. The cast functions turn a head
 * back into its derived record by checking only the type number.
 */
#include "core/event.h"

#include "core/mem.h"
#include "core/time_now.h"

// The size of each record is fixed at compile time, so a change to a layout fails the build here.
static_assert(sizeof(event_t) == 32, "event head is 32 bytes");
static_assert(sizeof(prop_change_event_t) == 48, "prop_change_event_t is 48 bytes");
static_assert(sizeof(cmd_exec_event_t) == 56, "cmd_exec_event_t is 56 bytes");
static_assert(sizeof(progress_event_t) == 40, "progress_event_t is 40 bytes");
static_assert(sizeof(done_event_t) == 40, "done_event_t is 40 bytes");
static_assert(sizeof(error_event_t) == 48, "error_event_t is 48 bytes");
static_assert(sizeof(assets_event_t) == 48, "assets_event_t is 48 bytes");

event_t event_init(uint32_t type, void* target) {
  event_t e;
  memset(&e, 0, sizeof(e));
  e.type = (int32_t)type;
  e.size = sizeof(event_t);
  // Stamped here, and emitter_dispatch fills time only when it is 0, so the creation time is the
  // one that is kept.
  e.time = time_now_ms();
  e.target = target;
  return e;
}

// The heap event gets no target; emitter_dispatch sets one when the event is dispatched.
event_t* event_create(uint32_t type) {
  event_t* e = VE_ZALLOC(event_t);
  return_value_if_fail(e != NULL, NULL);
  *e = event_init(type, NULL);
  return e;
}

event_t* event_clone(const event_t* e) {
  // A record shorter than the head would hand out a block that its readers overrun.
  return_value_if_fail(e != NULL && e->size >= (int32_t)sizeof(event_t), NULL);
  // e->size bytes are copied, so a derived record whose head was set by its init function is
  // copied whole, e.g. 48 bytes for an error_event_t. Pointer fields such as name and message are
  // copied as pointers, so the copy shares their strings.
  event_t* copy = (event_t*)VE_MEM_ALLOC(e->size);
  return_value_if_fail(copy != NULL, NULL);
  memcpy(copy, e, (size_t)e->size);
  return copy;
}

ret_t event_destroy(event_t* e) {
  return_value_if_fail(e != NULL, RET_BAD_PARAMS);
  ve_mem_free(e);
  return RET_OK;
}

uint32_t event_get_type(const event_t* e) {
  // Answers 0 for NULL.
  return e != NULL ? (uint32_t)e->type : 0;
}

event_t* event_cast(event_t* e) {
  return e;
}

// Zero-fills a derived record and gives it a head of its own kind and size.
template <typename T>
static T* derived_event_init(T* e, uint32_t type) {
  if (e == NULL) return NULL;
  memset(e, 0, sizeof(T));
  e->e = event_init(type, NULL);
  // event_init set the size of the head alone; the size of the whole record replaces it.
  e->e.size = sizeof(T);
  return e;
}

event_t* prop_change_event_init(prop_change_event_t* e, uint32_t type, const char* name,
                                value_t* value) {
  return_value_if_fail(derived_event_init(e, type) != NULL, NULL);
  e->name = name;
  e->value = value;
  return &e->e;
}

event_t* cmd_exec_event_init(cmd_exec_event_t* e, uint32_t type, const char* name,
                             const char* args) {
  return_value_if_fail(derived_event_init(e, type) != NULL, NULL);
  e->name = name;
  e->args = args;
  return &e->e;
}

event_t* progress_event_init(progress_event_t* e, uint32_t percent) {
  return_value_if_fail(derived_event_init(e, EVT_PROGRESS) != NULL, NULL);
  e->percent = percent;
  return &e->e;
}

event_t* done_event_init(done_event_t* e, int32_t result) {
  return_value_if_fail(derived_event_init(e, EVT_DONE) != NULL, NULL);
  e->result = result;
  return &e->e;
}

event_t* error_event_init(error_event_t* e, int32_t code, const char* message) {
  return_value_if_fail(derived_event_init(e, EVT_ERROR) != NULL, NULL);
  e->code = code;
  e->message = message;
  return &e->e;
}

event_t* assets_event_init(assets_event_t* e, void* target, uint32_t type, int32_t asset_type,
                           asset_info_t* asset_info) {
  return_value_if_fail(derived_event_init(e, type) != NULL, NULL);
  // Among the derived init functions shown, only this one takes a target; the others leave it NULL
  // for dispatch to fill.
  e->e.target = target;
  e->asset_type = asset_type;
  e->asset_info = asset_info;
  return &e->e;
}

static bool event_type_is(const event_t* e, int32_t first, int32_t last) {
  // The type range is inclusive. The record's size is not checked, so a head carrying one of these
  // types must really begin a record of that kind.
  return e != NULL && e->type >= first && e->type <= last;
}

prop_change_event_t* prop_change_event_cast(event_t* e) {
  return event_type_is(e, EVT_PROP_WILL_CHANGE, EVT_PROP_CHANGED) ? (prop_change_event_t*)e
                                                                  : NULL;
}

cmd_exec_event_t* cmd_exec_event_cast(event_t* e) {
  return event_type_is(e, EVT_CMD_WILL_EXEC, EVT_CMD_CAN_EXEC) ? (cmd_exec_event_t*)e : NULL;
}

progress_event_t* progress_event_cast(event_t* e) {
  return event_type_is(e, EVT_PROGRESS, EVT_PROGRESS) ? (progress_event_t*)e : NULL;
}

done_event_t* done_event_cast(event_t* e) {
  return event_type_is(e, EVT_DONE, EVT_DONE) ? (done_event_t*)e : NULL;
}

error_event_t* error_event_cast(event_t* e) {
  return event_type_is(e, EVT_ERROR, EVT_ERROR) ? (error_event_t*)e : NULL;
}
