/*
 * Keeps subscriptions as a singly linked list of heap items, newest at the head, and dispatches by
 * walking that list. Ids come from a counter that skips 0, the value the subscribe calls return on
 * failure. Unsubscribing goes through emitter_off_first, which frees an idle item at once but only
 * flags an item that a dispatch is inside. The dispatch loop frees flagged items as their handlers
 * return, and curr_item, saved and restored around each dispatch, marks the item in use. A nonzero
 * disable counter makes dispatch skip every handler.
 */
#include "core/emitter.h"

#include "core/mem.h"
#include "core/time_now.h"

emitter_t* emitter_create(void) {
  return emitter_init(VE_ZALLOC(emitter_t));
}

emitter_t* emitter_init(emitter_t* emitter) {
  return_value_if_fail(emitter != NULL, NULL);
  emitter->items = NULL;
  emitter->next_id = 1;
  emitter->disable = 0;
  emitter->curr_item = NULL;
  return emitter;
}

static uint32_t emitter_next_id(emitter_t* emitter) {
  // When the counter wraps, 0 is skipped: with next_id at 0, the call returns 1 and leaves next_id
  // at 2.
  uint32_t id = emitter->next_id++;
  if (id == 0) {
    id = 1;
    emitter->next_id = 2;
  }
  return id;
}

uint32_t emitter_on(emitter_t* emitter, uint32_t type, event_handler_t handler, void* ctx) {
  return emitter_on_with_tag(emitter, type, handler, ctx, 0);
}

uint32_t emitter_on_with_tag(emitter_t* emitter, uint32_t type, event_handler_t handler,
                             void* ctx, uint32_t tag) {
  return_value_if_fail(emitter != NULL && handler != NULL, 0);
  emitter_item_t* item = VE_ZALLOC(emitter_item_t);
  return_value_if_fail(item != NULL, 0);
  item->ctx = ctx;
  item->id = emitter_next_id(emitter);
  item->type = type;
  item->handler = handler;
  item->tag = tag;
  // Because new items are prepended, a handler added during a dispatch lands ahead of that
  // dispatch's position and is not called by it.
  item->next = emitter->items;
  emitter->items = item;
  return item->id;
}

static void emitter_item_free(emitter_item_t* item) {
  if (item->on_destroy != NULL) item->on_destroy(item);
  memset(item, 0, sizeof(*item));
  ve_mem_free(item);
}

static ret_t emitter_remove_item(emitter_t* emitter, emitter_item_t* item) {
  // Walking the links rather than the items lets the head and inner nodes be unlinked the same
  // way.
  for (emitter_item_t** link = &emitter->items; *link != NULL; link = &(*link)->next) {
    if (*link == item) {
      *link = item->next;
      emitter_item_free(item);
      return RET_OK;
    }
  }
  return RET_NOT_FOUND;
}

static bool emitter_item_busy(const emitter_t* emitter, const emitter_item_t* item) {
  // curr_item covers the item the current dispatch stands on, and running covers items that outer
  // dispatches are still inside.
  return item == emitter->curr_item || item->running > 0;
}

// Removes the first live item that matches; an item whose handler is running is only
// marked, and the dispatch that runs it frees it when the handler returns.
template <typename Match>
static ret_t emitter_off_first(emitter_t* emitter, Match match) {
  for (emitter_item_t* iter = emitter->items; iter != NULL; iter = iter->next) {
    // Skipping flagged items lets emitter_off_all end: a busy item is flagged once and then never
    // matches again.
    if (iter->pending_remove || !match(iter)) continue;
    if (emitter_item_busy(emitter, iter)) {
      iter->pending_remove = true;
      return RET_OK;
    }
    return emitter_remove_item(emitter, iter);
  }
  return RET_FAIL;
}

template <typename Match>
static ret_t emitter_off_all(emitter_t* emitter, Match match) {
  // Only the result of the first removal is returned, RET_FAIL when nothing matched; the later
  // removals just repeat until none is left.
  ret_t first = emitter_off_first(emitter, match);
  if (first == RET_OK) {
    while (emitter_off_first(emitter, match) == RET_OK) {
    }
  }
  return first;
}

ret_t emitter_off(emitter_t* emitter, uint32_t id) {
  return_value_if_fail(emitter != NULL, RET_BAD_PARAMS);
  return emitter_off_first(emitter, [id](const emitter_item_t* it) { return it->id == id; });
}

ret_t emitter_off_by_func(emitter_t* emitter, uint32_t type, event_handler_t handler,
                          void* ctx) {
  return_value_if_fail(emitter != NULL, RET_BAD_PARAMS);
  return emitter_off_all(emitter, [=](const emitter_item_t* it) {
    return it->type == type && it->handler == handler && it->ctx == ctx;
  });
}

ret_t emitter_off_by_ctx(emitter_t* emitter, void* ctx) {
  return_value_if_fail(emitter != NULL, RET_BAD_PARAMS);
  return emitter_off_all(emitter, [ctx](const emitter_item_t* it) { return it->ctx == ctx; });
}

ret_t emitter_off_by_tag(emitter_t* emitter, uint32_t tag) {
  return_value_if_fail(emitter != NULL, RET_BAD_PARAMS);
  return emitter_off_all(emitter, [tag](const emitter_item_t* it) { return it->tag == tag; });
}

bool emitter_exist(emitter_t* emitter, uint32_t type, event_handler_t handler, void* ctx) {
  return_value_if_fail(emitter != NULL, false);
  // Flagged items still count here, as they do in emitter_size, because they stay in the list
  // until freed.
  for (emitter_item_t* iter = emitter->items; iter != NULL; iter = iter->next) {
    if (iter->type == type && iter->handler == handler && iter->ctx == ctx) return true;
  }
  return false;
}

emitter_item_t* emitter_find(emitter_t* emitter, uint32_t id) {
  return_value_if_fail(emitter != NULL, NULL);
  for (emitter_item_t* iter = emitter->items; iter != NULL; iter = iter->next) {
    if (iter->id == id) return iter;
  }
  return NULL;
}

ret_t emitter_set_on_destroy(emitter_t* emitter, uint32_t id, emitter_item_on_destroy_t on_destroy,
                             void* on_destroy_ctx) {
  emitter_item_t* item = emitter_find(emitter, id);
  return_value_if_fail(item != NULL, RET_BAD_PARAMS);
  item->on_destroy = on_destroy;
  item->on_destroy_ctx = on_destroy_ctx;
  return RET_OK;
}

uint32_t emitter_size(emitter_t* emitter) {
  uint32_t n = 0;
  if (emitter != NULL) {
    for (emitter_item_t* iter = emitter->items; iter != NULL; iter = iter->next) n++;
  }
  return n;
}

emitter_item_t* emitter_get_item(emitter_t* emitter, uint32_t index) {
  return_value_if_fail(emitter != NULL, NULL);
  emitter_item_t* iter = emitter->items;
  // An index past the end yields NULL.
  for (; iter != NULL && index > 0; index--) iter = iter->next;
  return iter;
}

ret_t emitter_disable(emitter_t* emitter) {
  return_value_if_fail(emitter != NULL, RET_BAD_PARAMS);
  // This is a counter, so calls nest: two disables need two enables before handlers run again.
  // Time and target are still stamped while the emitter is disabled.
  emitter->disable++;
  return RET_OK;
}

ret_t emitter_enable(emitter_t* emitter) {
  return_value_if_fail(emitter != NULL, RET_BAD_PARAMS);
  emitter->disable--;
  return RET_OK;
}

// Frees an item that was unsubscribed while its handler ran, unless an outer dispatch
// (a handler that dispatched on its own emitter) is still inside the same handler.
static void emitter_release_pending(emitter_t* emitter, emitter_item_t* item) {
  if (item->running == 0) {
    emitter_remove_item(emitter, item);
  } else {
    item->pending_remove = true;
  }
}

ret_t emitter_dispatch(emitter_t* emitter, event_t* e) {
  return_value_if_fail(emitter != NULL && e != NULL, RET_BAD_PARAMS);
  if (e->time == 0) e->time = time_now_ms();
  if (e->target == NULL) e->target = emitter;

  // Saved so that a nested dispatch, started by a handler, gives the outer loop back its current
  // item when it returns.
  emitter_item_t* saved = emitter->curr_item;
  if (emitter->disable == 0) {
    emitter_item_t* iter = emitter->items;
    while (iter != NULL) {
      emitter->curr_item = iter;
      // An item already unsubscribed by an outer handler is not called again.
      if (iter->type != (uint32_t)e->type || iter->pending_remove) {
        iter = iter->next;
        continue;
      }
      // Holding running above zero keeps the item alive if the handler removes it, whether
      // directly or through a nested dispatch.
      iter->running++;
      ret_t ret = iter->handler(iter->ctx, e);
      iter->running--;
      if (ret == RET_STOP) {
        emitter->curr_item = saved;
        // On RET_STOP the remaining handlers are skipped, but an item flagged during its own call
        // is still released.
        if (iter->pending_remove) emitter_release_pending(emitter, iter);
        return RET_STOP;
      }
      // Read after the handler returns, so removals the handler made of other items are seen, and
      // before the item itself may be freed.
      emitter_item_t* next = iter->next;
      if (ret == RET_REMOVE || iter->pending_remove) {
        // Cleared so that curr_item never points at an item that is about to be freed.
        emitter->curr_item = NULL;
        emitter_release_pending(emitter, iter);
      }
      iter = next;
    }
  }
  emitter->curr_item = saved;
  return RET_OK;
}

ret_t emitter_dispatch_simple_event(emitter_t* emitter, uint32_t type) {
  return_value_if_fail(emitter != NULL, RET_BAD_PARAMS);
  event_t e = event_init(type, emitter);
  return emitter_dispatch(emitter, &e);
}

ret_t emitter_deinit(emitter_t* emitter) {
  return_value_if_fail(emitter != NULL, RET_BAD_PARAMS);
  emitter_item_t* iter = emitter->items;
  // The list is detached first, so an on_destroy callback finds an empty emitter instead of
  // half-freed items.
  emitter->items = NULL;
  while (iter != NULL) {
    emitter_item_t* next = iter->next;
    emitter_item_free(iter);
    iter = next;
  }
  return RET_OK;
}

ret_t emitter_destroy(emitter_t* emitter) {
  return_value_if_fail(emitter != NULL, RET_BAD_PARAMS);
  emitter_deinit(emitter);
  ve_mem_free(emitter);
  return RET_OK;
}

emitter_t* emitter_cast(emitter_t* emitter) {
  return emitter;
}
