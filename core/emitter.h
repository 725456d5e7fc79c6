#pragma once
// Subscriber list by event number. The latest subscription is called first; a handler
// that answers STOP ends the dispatch and one that answers REMOVE is unsubscribed.
// Removing the item whose handler is running is deferred until the handler returns.
#include "core/event.h"

typedef struct _emitter_item_t emitter_item_t;

// Called with the item when it is freed.
typedef ret_t (*emitter_item_on_destroy_t)(void* item);

struct _emitter_item_t {
  void* ctx;
  uint32_t id;
  uint32_t type;
  event_handler_t handler;
  uint32_t tag;
  bool pending_remove;
  // Handler calls of this item in progress; more than one when a handler dispatches on
  // its own emitter. An item is only freed when none is in progress.
  uint16_t running;
  emitter_item_on_destroy_t on_destroy;
  void* on_destroy_ctx;
  emitter_item_t* next;
};

typedef struct _emitter_t {
  emitter_item_t* items;
  uint32_t next_id;
  uint32_t disable;
  emitter_item_t* curr_item;
} emitter_t;

emitter_t* emitter_create(void);
emitter_t* emitter_init(emitter_t* emitter);
uint32_t emitter_on(emitter_t* emitter, uint32_t type, event_handler_t handler, void* ctx);
uint32_t emitter_on_with_tag(emitter_t* emitter, uint32_t type, event_handler_t handler,
                             void* ctx, uint32_t tag);
ret_t emitter_off(emitter_t* emitter, uint32_t id);
ret_t emitter_off_by_func(emitter_t* emitter, uint32_t type, event_handler_t handler, void* ctx);
ret_t emitter_off_by_ctx(emitter_t* emitter, void* ctx);
ret_t emitter_off_by_tag(emitter_t* emitter, uint32_t tag);
bool emitter_exist(emitter_t* emitter, uint32_t type, event_handler_t handler, void* ctx);
emitter_item_t* emitter_find(emitter_t* emitter, uint32_t id);
ret_t emitter_set_on_destroy(emitter_t* emitter, uint32_t id, emitter_item_on_destroy_t on_destroy,
                             void* on_destroy_ctx);
uint32_t emitter_size(emitter_t* emitter);
emitter_item_t* emitter_get_item(emitter_t* emitter, uint32_t index);
ret_t emitter_disable(emitter_t* emitter);
ret_t emitter_enable(emitter_t* emitter);
ret_t emitter_dispatch(emitter_t* emitter, event_t* e);
ret_t emitter_dispatch_simple_event(emitter_t* emitter, uint32_t type);
ret_t emitter_deinit(emitter_t* emitter);
ret_t emitter_destroy(emitter_t* emitter);
emitter_t* emitter_cast(emitter_t* emitter);
