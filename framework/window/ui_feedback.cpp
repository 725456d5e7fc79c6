/*
 * Keeps one process-wide feedback handler and its context, which init sets, deinit clears and each
 * request calls.
 */
#include "framework/window/ui_feedback.h"

namespace {

ui_on_feedback_t s_on_feedback = nullptr;
void* s_on_feedback_ctx = nullptr;

}  // namespace

ret_t ui_feedback_init(ui_on_feedback_t on_feedback, void* ctx) {
  s_on_feedback = on_feedback;
  s_on_feedback_ctx = ctx;
  return RET_OK;
}

ret_t ui_feedback_deinit(void) { return ui_feedback_init(nullptr, nullptr); }

ret_t ui_feedback_request(widget_t* widget, event_t* e) {
  return_value_if_fail(widget != nullptr && e != nullptr && widget->feedback, RET_BAD_PARAMS);
  // With no handler installed the request still succeeds; the handler's own result is not used.
  if (s_on_feedback != nullptr) s_on_feedback(s_on_feedback_ctx, widget, e);
  return RET_OK;
}

// The input routing's name for the same hook.
ret_t ui_feedback_on_event(widget_t* widget, event_t* e) { return ui_feedback_request(widget, e); }
