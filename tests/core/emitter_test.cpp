/*
 * Tests the event emitter: subscription by type with optional tag, dispatch from the newest
 * subscriber to the oldest, and stop or remove answers from handlers. Removal from inside a
 * handler is deferred so that a running item is never freed, and nested dispatch keeps the outer
 * item alive. Each fixture probe registers an on_destroy callback that counts frees, which shows
 * exactly when an item is released.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/emitter.h"
#include "core/time_now.h"

namespace {

// One subscriber: records its calls in a shared log and answers a chosen result,
// optionally running an action first (unsubscribing, dispatching again, ...).
struct Probe {
  // A single subscriber: a name, the shared log, the result it answers, an optional action and the
  // id it was given.
  std::string name;
  std::vector<std::string>* log;
  ret_t answer = RET_OK;
  std::function<void(event_t*)> action;
  uint32_t id = 0;
};

// Handler for every probe: it logs the name, runs the action, which may unsubscribe or dispatch,
// and then returns the chosen answer.
ret_t on_probe(void* ctx, event_t* e) {
  Probe* p = (Probe*)ctx;
  p->log->push_back(p->name);
  if (p->action) p->action(e);
  return p->answer;
}

// The on_destroy callback receives the emitter item itself and increments the int at its
// on_destroy_ctx.
ret_t count_destroy(void* item) {
  emitter_item_t* it = (emitter_item_t*)item;
  (*(int*)it->on_destroy_ctx)++;
  return RET_OK;
}

struct EmitterFixture : ::testing::Test {
  emitter_t emitter;
  std::vector<std::string> log;
  std::vector<Probe*> probes;
  int destroyed = 0;

  void SetUp() override { emitter_init(&emitter); }
  void TearDown() override {
    // The emitter is deinitialised before the probes are deleted, because its items still point at
    // them.
    emitter_deinit(&emitter);
    for (Probe* p : probes) delete p;
  }
  // Subscribes a new probe under the given type and tag, then makes its release count into
  // `destroyed`.
  Probe* on(const std::string& name, uint32_t type = 100, ret_t answer = RET_OK,
            uint32_t tag = 0) {
    Probe* p = new Probe{name, &log, answer, {}, 0};
    probes.push_back(p);
    p->id = emitter_on_with_tag(&emitter, type, on_probe, p, tag);
    emitter_set_on_destroy(&emitter, p->id, count_destroy, &destroyed);
    return p;
  }
  // Clears the log, so that it shows only this dispatch.
  ret_t fire(uint32_t type = 100) {
    log.clear();
    return emitter_dispatch_simple_event(&emitter, type);
  }
};

TEST_F(EmitterFixture, LatestSubscriberRunsFirstAndOnlyItsType) {
  on("a");
  on("other", 200);
  on("b");
  EXPECT_EQ(fire(), RET_OK);
  // The latest subscriber runs first, and the type-200 handler is not called.
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(emitter_size(&emitter), 3u);
  // Index 0 holds the newest item.
  EXPECT_EQ(emitter_get_item(&emitter, 0)->ctx, probes[2]);
  EXPECT_EQ(emitter_get_item(&emitter, 3), nullptr);
}

TEST_F(EmitterFixture, StopEndsTheDispatch) {
  on("a");
  on("b", 100, RET_STOP);
  // RET_STOP ends the dispatch before "a" and becomes the dispatch result.
  EXPECT_EQ(fire(), RET_STOP);
  EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

TEST_F(EmitterFixture, RemoveUnsubscribesAfterOneCall) {
  on("a");
  on("b", 100, RET_REMOVE);
  // RET_REMOVE unsubscribes and frees the item after its call, yet the dispatch itself answers
  // RET_OK.
  EXPECT_EQ(fire(), RET_OK);
  EXPECT_EQ(emitter_size(&emitter), 1u);
  EXPECT_EQ(destroyed, 1);
  fire();
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(EmitterFixture, HandlerRemovingItselfIsFreedAfterItReturns) {
  on("a");
  Probe* b = on("b");
  uint32_t size_inside = 0;
  b->action = [&](event_t*) {
    EXPECT_EQ(emitter_off(&emitter, b->id), RET_OK);
    size_inside = emitter_size(&emitter);
    EXPECT_EQ(destroyed, 0);
  };
  fire();
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
  // Inside the handler the item is still counted and unfreed; it is freed once the handler
  // returns, and the dispatch goes on to "a".
  EXPECT_EQ(size_inside, 2u);
  EXPECT_EQ(emitter_size(&emitter), 1u);
  EXPECT_EQ(destroyed, 1);
}

TEST_F(EmitterFixture, HandlerRemovingTheNextItemSkipsIt) {
  Probe* a = on("a");
  Probe* b = on("b");
  b->action = [&](event_t*) { EXPECT_EQ(emitter_off(&emitter, a->id), RET_OK); };
  fire();
  // An item that has not run yet is removed at once, so it is not called.
  EXPECT_EQ(log, (std::vector<std::string>{"b"}));
  EXPECT_EQ(destroyed, 1);
}

TEST_F(EmitterFixture, StopFromAnItemThatRemovedItselfFreesIt) {
  Probe* a = on("a", 100, RET_STOP);
  a->action = [&](event_t*) { emitter_off(&emitter, a->id); };
  // The deferred free still happens when the handler also stops the dispatch.
  EXPECT_EQ(fire(), RET_STOP);
  EXPECT_EQ(emitter_size(&emitter), 0u);
  EXPECT_EQ(destroyed, 1);
}

TEST_F(EmitterFixture, DisableCountsAndEnableRestores) {
  on("a");
  emitter_disable(&emitter);
  emitter_disable(&emitter);
  emitter_enable(&emitter);
  fire();
  // Disabling nests: two disables need two enables before handlers run again.
  EXPECT_TRUE(log.empty());
  emitter_enable(&emitter);
  fire();
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(EmitterFixture, OffVariantsAndLookups) {
  Probe* a = on("a", 100, RET_OK, 7);
  on("b", 200, RET_OK, 7);
  on("c", 100, RET_OK, 8);
  // An unknown id answers RET_FAIL.
  EXPECT_EQ(emitter_off(&emitter, 999), RET_FAIL);
  // exist matches type, function and context together.
  EXPECT_TRUE(emitter_exist(&emitter, 100, on_probe, a));
  EXPECT_FALSE(emitter_exist(&emitter, 200, on_probe, a));
  EXPECT_EQ(emitter_find(&emitter, a->id)->ctx, a);
  // off_by_tag removes every item with that tag, whatever its type; a second call finds none and
  // fails.
  EXPECT_EQ(emitter_off_by_tag(&emitter, 7), RET_OK);
  EXPECT_EQ(emitter_size(&emitter), 1u);
  EXPECT_EQ(emitter_off_by_tag(&emitter, 7), RET_FAIL);
  EXPECT_EQ(emitter_off_by_func(&emitter, 100, on_probe, probes[2]), RET_OK);
  EXPECT_EQ(emitter_size(&emitter), 0u);
  EXPECT_EQ(destroyed, 3);
  // The id was already removed, so there is no item to attach a callback to.
  EXPECT_EQ(emitter_set_on_destroy(&emitter, a->id, count_destroy, &destroyed), RET_BAD_PARAMS);
}

TEST_F(EmitterFixture, OffByCtxRemovesEveryItemOfThatContext) {
  Probe* a = on("a");
  // This second subscription of the same context has no destroy callback.
  emitter_on(&emitter, 200, on_probe, a);
  on("b");
  // Both items of context a go, across types 100 and 200.
  EXPECT_EQ(emitter_off_by_ctx(&emitter, a), RET_OK);
  EXPECT_EQ(emitter_size(&emitter), 1u);
  EXPECT_EQ(emitter_off_by_ctx(&emitter, a), RET_FAIL);
}

TEST_F(EmitterFixture, FillsTimeAndTargetOfABareEvent) {
  Probe* a = on("a");
  event_t seen{};
  a->action = [&](event_t* e) { seen = *e; };
  event_t e = event_init(100, NULL);
  e.time = 0;
  uint64_t before = time_now_ms();
  EXPECT_EQ(emitter_dispatch(&emitter, &e), RET_OK);
  // A null target is filled with the emitter, and a zero time with the current time in
  // milliseconds.
  EXPECT_EQ(seen.target, &emitter);
  EXPECT_GE(seen.time, before);
  EXPECT_LE(seen.time, time_now_ms());
}

// A handler that dispatches on its own emitter while another handler of the inner
// dispatch unsubscribes the outer one: nothing is freed under a running handler.
TEST_F(EmitterFixture, NestedDispatchKeepsTheOuterItemAlive) {
  Probe* outer = on("outer", 100);
  Probe* inner = on("inner", 200);
  inner->action = [&](event_t*) { emitter_off(&emitter, outer->id); };
  outer->action = [&](event_t*) {
    event_t e = event_init(200, NULL);
    EXPECT_EQ(emitter_dispatch(&emitter, &e), RET_OK);
    // After the nested dispatch the current item is the outer one again, and it is still unfreed
    // even though it was unsubscribed.
    EXPECT_EQ(emitter.curr_item, emitter_find(&emitter, outer->id));
    EXPECT_EQ(destroyed, 0);
  };
  fire();
  EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner"}));
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(emitter_size(&emitter), 1u);
}

// A handler that unsubscribes itself and then dispatches the same type again is not
// called a second time, and is freed once the outer call returns.
TEST_F(EmitterFixture, NestedDispatchSkipsAnUnsubscribedRunningItem) {
  Probe* a = on("a");
  int depth = 0;
  a->action = [&](event_t*) {
    // Only the outer call acts, so the depth counter shows whether the handler was entered a
    // second time.
    if (depth++ > 0) return;
    emitter_off(&emitter, a->id);
    emitter_dispatch_simple_event(&emitter, 100);
    EXPECT_EQ(destroyed, 0);
  };
  fire();
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  EXPECT_EQ(destroyed, 1);
}

TEST(Emitter, IdsStartAtOneAndSkipZeroOnWrap) {
  emitter_t* emitter = emitter_create();
  ASSERT_NE(emitter, nullptr);
  // Ids start at 1.
  EXPECT_EQ(emitter_on(emitter, 1, on_probe, NULL), 1u);
  emitter->next_id = 0xFFFFFFFFu;
  EXPECT_EQ(emitter_on(emitter, 1, on_probe, NULL), 0xFFFFFFFFu);
  // After 0xFFFFFFFF the counter wraps past 0, which is never handed out, to 1.
  EXPECT_EQ(emitter_on(emitter, 1, on_probe, NULL), 1u);
  EXPECT_EQ(emitter->next_id, 2u);
  // Subscribing with a null handler fails and answers id 0.
  EXPECT_EQ(emitter_on(emitter, 1, NULL, NULL), 0u);
  EXPECT_EQ(emitter_destroy(emitter), RET_OK);
}

TEST(Emitter, NullArguments) {
  EXPECT_EQ(emitter_init(NULL), nullptr);
  EXPECT_EQ(emitter_on(NULL, 1, on_probe, NULL), 0u);
  EXPECT_EQ(emitter_dispatch(NULL, NULL), RET_BAD_PARAMS);
  EXPECT_EQ(emitter_dispatch_simple_event(NULL, 1), RET_BAD_PARAMS);
  EXPECT_EQ(emitter_disable(NULL), RET_BAD_PARAMS);
  EXPECT_EQ(emitter_enable(NULL), RET_BAD_PARAMS);
  EXPECT_EQ(emitter_deinit(NULL), RET_BAD_PARAMS);
  EXPECT_EQ(emitter_destroy(NULL), RET_BAD_PARAMS);
  EXPECT_EQ(emitter_size(NULL), 0u);
  EXPECT_EQ(emitter_find(NULL, 1), nullptr);
  EXPECT_FALSE(emitter_exist(NULL, 1, on_probe, NULL));
}

}  // namespace
