/*
 * Tests widget event dispatch. The class's on_event hook runs before subscribers and can stop an
 * event. Handlers run latest first, and a RET_STOP from one ends the dispatch. A widget is the
 * event target only while the event is dispatched to it. Subscriptions are removed by id, context
 * or tag. Async dispatch runs from the idle queue and holds a reference until then. Recursive and
 * model-event dispatch walk widget trees, dispatch to target follows target and key_target links,
 * and changes to geometry emit a pair of before and after events. event_log_t records types and
 * targets, and the handler returns its ret field.
 */
#include <gtest/gtest.h>

#include "core/idle.h"
#include "support/fake_widgets.h"

namespace {

class WidgetEvents : public WidgetTest {};

// Returns RET_STOP for every event, so the class hook ends each dispatch before any subscriber.
ret_t stop_on_event(widget_t*, event_t*) {
  return RET_STOP;
}

// Designated initializers leave the other vtable members zero.
const widget_vtable_t s_stopping_vtable = {
    .size = sizeof(widget_t), .type = "stopping", .on_event = stop_on_event};

struct target_seen_t {
  void* target;
};

// Saves the target as it is at the moment the handler runs.
ret_t remember_target(void* ctx, event_t* e) {
  ((target_seen_t*)ctx)->target = e->target;
  return RET_OK;
}

}  // namespace

TEST_F(WidgetEvents, TheClassSeesEveryEventFirstAndMayStopIt) {
  widget_t* stopping = widget_create(NULL, &s_stopping_vtable, 0, 0, 1, 1);
  event_log_t log;
  widget_on(stopping, EVT_CLICK, event_log_handler, &log);
  EXPECT_EQ(widget_dispatch_simple_event(stopping, EVT_CLICK), RET_STOP);
  EXPECT_TRUE(log.types.empty());

  widget_t* plain = widget_create(NULL, widget_base_vt(), 0, 0, 1, 1);
  event_log_t first;
  event_log_t second;
  second.ret = RET_STOP;
  widget_on(plain, EVT_CLICK, event_log_handler, &first);
  widget_on(plain, EVT_CLICK, event_log_handler, &second);  // the latest runs first
  // second returns RET_STOP, so first is never called, and that return value becomes the result of
  // the dispatch.
  EXPECT_EQ(widget_dispatch_simple_event(plain, EVT_CLICK), RET_STOP);
  EXPECT_EQ(second.types.size(), 1u);
  EXPECT_TRUE(first.types.empty());
  widget_destroy_sync(stopping);
  widget_destroy_sync(plain);
}

TEST_F(WidgetEvents, TargetIsTheWidgetDuringTheDispatchOnly) {
  widget_t* a = widget_create(NULL, widget_base_vt(), 0, 0, 1, 1);
  widget_t* b = widget_create(NULL, widget_base_vt(), 0, 0, 1, 1);
  target_seen_t seen = {NULL};
  widget_on(a, EVT_CLICK, remember_target, &seen);
  // The event targets b but is dispatched on a. The handler sees a, and afterwards the target is b
  // again.
  event_t e = event_init(EVT_CLICK, b);
  widget_dispatch(a, &e);
  EXPECT_EQ(seen.target, (void*)a);
  EXPECT_EQ(e.target, (void*)b);
  event_t untargeted = event_init(EVT_CLICK, NULL);
  // A null target is replaced by a and stays a after the dispatch.
  widget_dispatch(a, &untargeted);
  EXPECT_EQ(untargeted.target, (void*)a);
  EXPECT_EQ(widget_dispatch(NULL, &e), RET_BAD_PARAMS);
  widget_destroy_sync(a);
  widget_destroy_sync(b);
}

TEST_F(WidgetEvents, SubscriptionsComeAndGo) {
  widget_t* w = widget_create(NULL, widget_base_vt(), 0, 0, 1, 1);
  event_log_t log;
  // An id of 0 marks the failed subscription.
  EXPECT_EQ(widget_on(NULL, EVT_CLICK, event_log_handler, &log), 0u);
  // Removing by id fails before any subscription exists, but removing by context still returns
  // RET_OK.
  EXPECT_EQ(widget_off(w, 1), RET_BAD_PARAMS);  // no emitter yet
  EXPECT_EQ(widget_off_by_ctx(w, &log), RET_OK);
  uint32_t id = widget_on(w, EVT_CLICK, event_log_handler, &log);
  widget_on_with_tag(w, EVT_FOCUS, event_log_handler, &log, 7);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(widget_off(w, id), RET_OK);
  // The same id cannot be removed twice.
  EXPECT_EQ(widget_off(w, id), RET_FAIL);
  EXPECT_EQ(widget_off_by_tag(w, 7), RET_OK);
  widget_dispatch_simple_event(w, EVT_CLICK);
  widget_dispatch_simple_event(w, EVT_FOCUS);
  EXPECT_TRUE(log.types.empty());

  // A handler that returns RET_REMOVE runs once and then unsubscribes itself, so two clicks log
  // one.
  log.ret = RET_REMOVE;
  widget_on(w, EVT_CLICK, event_log_handler, &log);
  widget_dispatch_simple_event(w, EVT_CLICK);
  widget_dispatch_simple_event(w, EVT_CLICK);
  EXPECT_EQ(log.types.size(), 1u);

  widget_t* child = widget_create(w, widget_base_vt(), 0, 0, 1, 1);
  widget_set_name(child, "child");
  log.ret = RET_OK;
  // Subscribes on the child named "child"; an unknown name gives 0.
  EXPECT_NE(widget_child_on(w, "child", EVT_BLUR, event_log_handler, &log), 0u);
  EXPECT_EQ(widget_child_on(w, "none", EVT_BLUR, event_log_handler, &log), 0u);
  widget_dispatch_simple_event(child, EVT_BLUR);
  EXPECT_EQ(log.types.back(), EVT_BLUR);
  widget_destroy_sync(w);
}

TEST_F(WidgetEvents, AsyncDispatchRunsFromTheIdleQueue) {
  widget_t* w = widget_create(NULL, widget_base_vt(), 0, 0, 1, 1);
  widget_t* other = widget_create(NULL, widget_base_vt(), 0, 0, 1, 1);
  event_log_t log;
  widget_on(w, EVT_CLICK, event_log_handler, &log);
  pointer_event_t p;
  pointer_event_init(&p, EVT_CLICK, other, 1, 2);
  // Rejected because the event's target is another widget, not w.
  EXPECT_EQ(widget_dispatch_async(w, &p.e), RET_BAD_PARAMS);
  p.e.target = w;
  EXPECT_EQ(widget_dispatch_async(w, &p.e), RET_OK);
  // The pending dispatch holds a second reference to w.
  EXPECT_EQ(w->ref_count, 2);
  EXPECT_TRUE(log.types.empty());
  widget_destroy(w);  // the pending dispatch keeps it alive
  run_idles();
  // destroy only dropped one reference, so the queued click still reaches w when idles run.
  EXPECT_EQ(log.types, (std::vector<int32_t>{EVT_CLICK}));
  run_idles();
  EXPECT_EQ(idle_count(), 0u);
  widget_destroy_sync(other);
}

TEST_F(WidgetEvents, RecursiveDispatchStopsTheWalk) {
  widget_t* root = widget_create(NULL, widget_base_vt(), 0, 0, 1, 1);
  widget_t* a = widget_create(root, widget_base_vt(), 0, 0, 1, 1);
  widget_t* b = widget_create(root, widget_base_vt(), 0, 0, 1, 1);
  widget_t* b1 = widget_create(b, widget_base_vt(), 0, 0, 1, 1);
  widget_t* c = widget_create(root, widget_base_vt(), 0, 0, 1, 1);
  event_log_t seen;
  event_log_t stopper;
  stopper.ret = RET_STOP;
  for (widget_t* w : {root, a, b1, c}) widget_on(w, EVT_TIMER, event_log_handler, &seen);
  widget_on(b, EVT_TIMER, event_log_handler, &stopper);
  event_t e = event_init(EVT_TIMER, NULL);
  // The walk visits root, a, then b. b's stop ends it before b1 and c, and RET_STOP is returned.
  EXPECT_EQ(widget_dispatch_recursive(root, &e), RET_STOP);
  EXPECT_EQ(seen.types.size(), 2u);  // root and a; nothing after b
  widget_destroy_sync(root);
}

// A handler that closes windows while a model event walks them must not make the walk touch a
// freed window.
TEST_F(WidgetEvents, ModelEventsSurviveHandlersThatCloseWindows) {
  // Three windows under wm. The handler on w1 removes and releases all of them during the
  // dispatch.
  widget_t* w1 = fake_window_create(wm, 3);
  widget_t* w2 = fake_window_create(wm, 3);
  widget_t* w3 = fake_window_create(wm, 3);
  struct closer_t {
    widget_t* wm;
    std::vector<widget_t*> seen;
  } closer = {wm, {}};
  auto close_all = [](void* ctx, event_t* e) -> ret_t {
    closer_t* c = (closer_t*)ctx;
    c->seen.push_back(WIDGET(((model_change_event_t*)e)->e.target));
    EXPECT_NE(model_change_event_cast(e), nullptr);
    // Close every window at once: detach and release, as a forced close does.
    while (widget_count_children(c->wm) > 0) {
      widget_t* win = widget_get_child(c->wm, 0);
      widget_remove_child(c->wm, win);
      widget_unref(win);
    }
    return RET_OK;
  };
  event_log_t log;
  widget_on(w1, EVT_MODEL_CHANGE, close_all, &closer);
  widget_on(w2, EVT_MODEL_CHANGE, event_log_handler, &log);
  widget_on(w3, EVT_MODEL_CHANGE, event_log_handler, &log);
  ve_object_t* model = (ve_object_t*)&closer;  // the address only travels in the event
  // With a null widget the event goes to the windows under wm; afterwards no windows remain.
  EXPECT_EQ(widget_dispatch_model_event(NULL, "temp", "update", model), RET_OK);
  EXPECT_EQ(widget_count_children(wm), 0);
  EXPECT_EQ(log.types.size(), 2u);  // the closed windows still got the event they were due
  // With every window gone the dispatch still returns RET_OK; a null name is rejected.
  EXPECT_EQ(widget_dispatch_model_event(wm, "temp", "update", model), RET_OK);
  EXPECT_EQ(widget_dispatch_model_event(wm, NULL, "update", model), RET_BAD_PARAMS);
}

TEST_F(WidgetEvents, TargetChains) {
  widget_t* root = widget_create(NULL, widget_base_vt(), 0, 0, 1, 1);
  widget_t* a = widget_create(root, widget_base_vt(), 0, 0, 1, 1);
  widget_t* b = widget_create(a, widget_base_vt(), 0, 0, 1, 1);
  widget_t* k = widget_create(a, widget_base_vt(), 0, 0, 1, 1);
  // target links root → a → b; key_target links root → a → k.
  root->target = a;
  a->target = b;
  root->key_target = a;
  a->key_target = k;
  event_log_t log;
  for (widget_t* w : {root, a, b, k}) widget_on(w, EVT_KEY_DOWN, event_log_handler, &log);
  event_t e = event_init(EVT_KEY_DOWN, NULL);
  widget_dispatch_to_target(root, &e);
  // Following target logs a then b; root is not logged.
  EXPECT_EQ(log.targets, (std::vector<void*>{a, b}));
  log.targets.clear();
  b->target = NULL;
  a->target = NULL;
  widget_dispatch_to_target(root, &e);  // without a target the key target takes over
  EXPECT_EQ(log.targets, (std::vector<void*>{a, k}));
  log.targets.clear();
  widget_dispatch_to_key_target(root, &e);
  EXPECT_EQ(log.targets, (std::vector<void*>{root, a, k}));
  // The key-target walk logs root as well, and leaves the event's target at the last widget, k.
  EXPECT_EQ(e.target, (void*)k);
  widget_destroy_sync(root);
}

TEST_F(WidgetEvents, MovesAndResizesAreAnnounced) {
  widget_t* parent = widget_create(NULL, widget_base_vt(), 0, 0, 100, 60);
  widget_t* w = widget_create(parent, widget_base_vt(), 5, 5, 10, 10);
  event_log_t log;
  for (int32_t t : {EVT_WILL_MOVE, EVT_MOVE, EVT_WILL_RESIZE, EVT_RESIZE, EVT_WILL_MOVE_RESIZE,
                    EVT_MOVE_RESIZE}) {
    widget_on(w, t, event_log_handler, &log);
  }
  // Moving to the current position emits nothing.
  widget_move(w, 5, 5);
  EXPECT_TRUE(log.types.empty());
  // Installs the fake self layouter so the test can read which layout parameters each call
  // rewrites.
  widget_set_self_layout(w, "fake(x=1,y=2,w=3,h=4)");
  widget_move(w, 6, 5);
  EXPECT_EQ(log.types, (std::vector<int32_t>{EVT_WILL_MOVE, EVT_MOVE}));
  auto* params = ((fake_self_layouter_t*)w->self_layouter)->params;
  // Only x changed, yet both x and y are set to "n"; w keeps "3".
  EXPECT_EQ(fake_param(params, "x"), "n");
  EXPECT_EQ(fake_param(params, "y"), "n");
  EXPECT_EQ(fake_param(params, "w"), "3");

  log.types.clear();
  widget_move_resize_ex(w, 1, 1, 20, 20, false);
  // The combined call emits its own pair of events, not separate move and resize events.
  EXPECT_EQ(log.types, (std::vector<int32_t>{EVT_WILL_MOVE_RESIZE, EVT_MOVE_RESIZE}));
  EXPECT_EQ(fake_param(params, "w"), "3");  // left untouched
  widget_resize(w, 30, 20);
  // widget_resize sets both w and h to "n".
  EXPECT_EQ(fake_param(params, "w"), "n");
  EXPECT_EQ(fake_param(params, "h"), "n");

  widget_move_to_center(w);
  // Centred in a 100x60 parent: (100 - 30) / 2 = 35 and (60 - 20) / 2 = 20.
  EXPECT_EQ(w->x, 35);
  EXPECT_EQ(w->y, 20);
  // parent has no parent to be centred in, so RET_BAD_PARAMS is returned.
  EXPECT_EQ(widget_move_to_center(parent), RET_BAD_PARAMS);
  widget_destroy_sync(parent);
}
