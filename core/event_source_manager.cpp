/*
 * Keeps registered sources in an array that holds a reference to each, and for every dispatch
 * copies them into a second referenced array. The copy lets sources be added or removed from
 * inside a dispatch. A dispatch runs prepare, then the kind's dispatch operation over the
 * snapshot, then clears the snapshot, which drops the step's references. Removal and lookup work
 * only on the registered array.
 */
#include "core/event_source_manager.h"

static const uint32_t INITIAL_CAPACITY = 5;

static ret_t source_unref(void* data) {
  return ve_object_unref(VE_OBJECT(data));
}

event_source_manager_t* event_source_manager_init(event_source_manager_t* m) {
  return_value_if_fail(m != NULL, NULL);
  return_value_if_fail(darray_init(&m->sources, INITIAL_CAPACITY, source_unref, NULL) != NULL,
                       NULL);
  // If the second array cannot be set up, the first is released, so a failed init leaves nothing
  // to deinit.
  if (darray_init(&m->dispatching_sources, INITIAL_CAPACITY, source_unref, NULL) == NULL) {
    darray_deinit(&m->sources);
    return NULL;
  }
  return m;
}

ret_t event_source_manager_deinit(event_source_manager_t* m) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  darray_deinit(&m->sources);
  darray_deinit(&m->dispatching_sources);
  return RET_OK;
}

ret_t event_source_manager_destroy(event_source_manager_t* m) {
  return_value_if_fail(m != NULL && m->destroy != NULL, RET_BAD_PARAMS);
  // Deinit first drops every reference both arrays hold; only after that may the kind's destroy
  // release the manager record.
  event_source_manager_deinit(m);
  return m->destroy(m);
}

ret_t event_source_manager_add(event_source_manager_t* m, event_source_t* source) {
  return_value_if_fail(m != NULL && source != NULL, RET_BAD_PARAMS);
  // The reference is taken before the push and both are undone if the push fails, so a failed add
  // leaves the source's count as it was.
  return_value_if_fail(ve_object_ref(VE_OBJECT(source)) != NULL, RET_BAD_PARAMS);
  source->manager = m;
  ret_t ret = darray_push(&m->sources, source);
  if (ret != RET_OK) {
    source->manager = NULL;
    ve_object_unref(VE_OBJECT(source));
  }
  return ret;
}

ret_t event_source_manager_remove(event_source_manager_t* m, event_source_t* source) {
  return_value_if_fail(m != NULL && source != NULL, RET_BAD_PARAMS);
  // Checked first: source may be one this manager released already.
  return_value_if_fail(event_source_manager_exist(m, source), RET_NOT_FOUND);
  source->manager = NULL;
  // darray_remove drops the array's reference through source_unref. A snapshot taken by a running
  // dispatch still holds its own reference, so the source lives to the end of the step.
  return darray_remove(&m->sources, source);
}

ret_t event_source_manager_remove_by_tag(event_source_manager_t* m, void* tag) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  for (uint32_t i = 0; i < m->sources.size; i++) {
    event_source_t* source = EVENT_SOURCE(m->sources.elms[i]);
    // manager is cleared before removal because removal drops the reference, after which a matched
    // source may already be freed.
    if (source->tag == tag) source->manager = NULL;
  }
  return darray_remove_all(&m->sources, event_source_compare_tag, tag);
}

bool event_source_manager_exist(event_source_manager_t* m, event_source_t* source) {
  return_value_if_fail(m != NULL && source != NULL, false);
  return darray_find_index(&m->sources, source) >= 0;
}

uint32_t event_source_manager_get_wakeup_time(event_source_manager_t* m) {
  return_value_if_fail(m != NULL, EVENT_SOURCE_MANAGER_MAX_WAIT_MS);
  // Example: an idle source with pending work answers 0, a timer due in 40 ms answers 40 and a
  // descriptor source answers 65535, so least is 0. With only descriptor sources, least stays
  // 65535 and is clamped to 16. No sources at all also gives 16.
  uint32_t least = EVENT_SOURCE_MAX_WAKEUP_MS;
  for (uint32_t i = 0; i < m->sources.size; i++) {
    uint32_t t = event_source_get_wakeup_time(EVENT_SOURCE(m->sources.elms[i]));
    if (t < least) least = t;
  }
  return least < EVENT_SOURCE_MANAGER_MAX_WAIT_MS ? least : EVENT_SOURCE_MANAGER_MAX_WAIT_MS;
}

ret_t event_source_manager_prepare(event_source_manager_t* m) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  // Every snapshot entry carries its own reference, released when dispatch clears the snapshot.
  for (uint32_t i = 0; i < m->sources.size; i++) {
    ve_object_t* source = VE_OBJECT(m->sources.elms[i]);
    ve_object_ref(source);
    if (darray_push(&m->dispatching_sources, source) != RET_OK) {
      ve_object_unref(source);
      return RET_OOM;
    }
  }
  return RET_OK;
}

ret_t event_source_manager_dispatch(event_source_manager_t* m) {
  return_value_if_fail(m != NULL && m->dispatch != NULL, RET_BAD_PARAMS);
  event_source_manager_prepare(m);
  m->dispatch(m);
  // Clearing unrefs each snapshot entry, so a source removed during this step is freed here if
  // that was its last reference.
  darray_clear(&m->dispatching_sources);
  return RET_OK;
}
