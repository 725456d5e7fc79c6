// Running a function on the UI thread from any thread: through an idle callback queued on the
// main loop, or at once when the caller is the UI thread itself (it would otherwise wait for
// a round of the loop that it is blocking).
#include <atomic>

#include "core/idle.h"
#include "core/mem.h"
#include "core/platform.h"
#include "core/utils.h"
#include "framework/startup/toolkit.h"

namespace {

const uint32_t WAIT_POLL_MS = 20;

std::atomic_ref<uint8_t> done_flag(idle_callback_info_t* info) {
  return std::atomic_ref<uint8_t>(info->done);
}

ret_t run_on_idle(const idle_info_t* idle) {
  idle_callback_info_t* info = (idle_callback_info_t*)idle->ctx;
  ret_t ret = info->fn(info->ctx);
  if (info->sync) {
    info->result = ret;
    done_flag(info).store(1, std::memory_order_release);
    return RET_REMOVE;  // the waiting thread frees the info
  }
  if (ret == RET_REPEAT) return RET_REPEAT;
  idle_callback_info_destroy(info);
  return RET_REMOVE;
}

}  // namespace

idle_callback_info_t* idle_callback_info_create(ve_callback_t fn, void* ctx) {
  idle_callback_info_t* info =
      (idle_callback_info_t*)ve_mem_calloc(1, sizeof(idle_callback_info_t), "idle_callback_info_create", __LINE__);
  return_value_if_fail(info != NULL, NULL);
  info->fn = fn;
  info->ctx = ctx;
  return info;
}

ret_t idle_callback_info_destroy(idle_callback_info_t* info) {
  return_value_if_fail(info != NULL && info->fn != NULL, RET_BAD_PARAMS);
  memset(info, 0, sizeof(*info));
  ve_mem_free(info);
  return RET_OK;
}

ret_t ve_run_in_ui_thread(ve_callback_t fn, void* ctx, bool wait) {
  return_value_if_fail(fn != NULL, RET_BAD_PARAMS);
  if (ve_is_ui_thread()) return fn(ctx);
  idle_callback_info_t* info = idle_callback_info_create(fn, ctx);
  return_value_if_fail(info != NULL, RET_OOM);
  info->sync = wait;
  if (idle_queue(run_on_idle, info) != RET_OK) {
    idle_callback_info_destroy(info);
    return RET_FAIL;
  }
  if (!wait) return RET_OK;
  while (!done_flag(info).load(std::memory_order_acquire)) sleep_ms(WAIT_POLL_MS);
  ret_t ret = (ret_t)info->result;
  idle_callback_info_destroy(info);
  return ret;
}
