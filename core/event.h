#pragma once
// Event records: a 32-byte head shared by every event, and the small records of the core.
// Derived records start with the head and carry their own size, so a handler can copy
// or forward any event without knowing its kind.
#include "core/types_def.h"

typedef struct _value_t value_t;

// The event numbers the core sends; the widget framework's numbers start at 255.
typedef enum _event_type_t {
  EVT_NONE = 0,
  EVT_PROP_WILL_CHANGE = 1,
  EVT_PROP_CHANGED = 2,
  EVT_CMD_WILL_EXEC = 3,
  EVT_CMD_EXECED = 4,
  EVT_CMD_CAN_EXEC = 5,
  EVT_ITEMS_CHANGED = 7,
  EVT_PROPS_CHANGED = 8,
  EVT_PROGRESS = 9,
  EVT_DONE = 10,
  EVT_ERROR = 11,
  EVT_DESTROY = 12,
  // Sent by the assets manager; kept here so that the resource layer below the widget
  // framework and the framework's own event table share one definition.
  EVT_ASSET_LOADED = 340,
  EVT_ASSET_REMOVED = 341,
  EVT_ASSET_CACHE_CLEARED = 342,
} event_type_t;

typedef struct _event_t {
  int32_t type;
  int32_t size;  // bytes of the whole record that starts with this head
  uint64_t time;  // milliseconds of the monotonic clock
  void* target;
  void* native_window_handle;  // input events only
} event_t;

typedef struct _prop_change_event_t {
  event_t e;
  const char* name;
  value_t* value;
} prop_change_event_t;

typedef struct _cmd_exec_event_t {
  event_t e;
  const char* name;
  const char* args;
  int32_t result;
  bool can_exec;
} cmd_exec_event_t;

typedef struct _progress_event_t {
  event_t e;
  uint32_t percent;
} progress_event_t;

typedef struct _done_event_t {
  event_t e;
  int32_t result;
} done_event_t;

typedef struct _error_event_t {
  event_t e;
  int32_t code;
  const char* message;
} error_event_t;

typedef struct _asset_info_t asset_info_t;

// EVT_ASSET_LOADED, EVT_ASSET_REMOVED and EVT_ASSET_CACHE_CLEARED (for the last only
// asset_type is meaningful).
typedef struct _assets_event_t {
  event_t e;
  int32_t asset_type;
  asset_info_t* asset_info;
} assets_event_t;

typedef ret_t (*event_handler_t)(void* ctx, event_t* e);

event_t event_init(uint32_t type, void* target);
event_t* event_create(uint32_t type);
event_t* event_clone(const event_t* e);
ret_t event_destroy(event_t* e);
uint32_t event_get_type(const event_t* e);
event_t* event_cast(event_t* e);

event_t* prop_change_event_init(prop_change_event_t* e, uint32_t type, const char* name,
                                value_t* value);
event_t* cmd_exec_event_init(cmd_exec_event_t* e, uint32_t type, const char* name,
                             const char* args);
event_t* progress_event_init(progress_event_t* e, uint32_t percent);
event_t* done_event_init(done_event_t* e, int32_t result);
event_t* error_event_init(error_event_t* e, int32_t code, const char* message);
event_t* assets_event_init(assets_event_t* e, void* target, uint32_t type, int32_t asset_type,
                           asset_info_t* asset_info);

prop_change_event_t* prop_change_event_cast(event_t* e);
cmd_exec_event_t* cmd_exec_event_cast(event_t* e);
progress_event_t* progress_event_cast(event_t* e);
done_event_t* done_event_cast(event_t* e);
error_event_t* error_event_cast(event_t* e);
