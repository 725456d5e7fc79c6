/*
 * Tests the life cycle of a generic widget animator and of the manager that drives animators. A
 * recorder_t embeds widget_animator_t as its first member, so its update callback can cast back
 * and append each percent it receives to the fixture's vector; this shows exactly what progress
 * each advance produced. The fixture creates and installs a manager and a 10x10 widget in a fake
 * window, and events_of subscribes the shared log to every animator event type. The tests cover
 * eased progress, yoyo and repeat, delay and time scale, stop and pause, lookup in the manager,
 * and how animators interact with the destruction of widgets and of the manager.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/animators/widget_animator_manager.h"
#include "support/fake_widgets.h"

namespace {

// A kind that records every percent it is asked to apply.
struct recorder_t {
  // Must stay the first member, because record and the destroy lambda treat the widget_animator_t
  // pointer as the whole calloc'd recorder_t block.
  widget_animator_t base;
  // Points at the fixture's vector and does not own it.
  std::vector<float>* applied;
};

ret_t record(widget_animator_t* a, float percent) {
  ((recorder_t*)a)->applied->push_back(percent);
  return RET_OK;
}

class AnimatorTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    manager = widget_animator_manager_create();
    widget_animator_manager_set(manager);
    w = widget_create(fake_window_create(wm, 3), widget_base_vt(), 0, 0, 10, 10);
  }
  void TearDown() override {
    // One test destroys the manager itself, after which widget_animator_manager() returns null, so
    // destroying it again is skipped.
    if (widget_animator_manager() != NULL) widget_animator_manager_destroy(manager);
    WidgetTest::TearDown();
  }
  // calloc zeroes the block. Easing is passed as NULL, and the tests expect the plain time
  // fraction, for example 250 / 500 = 0.5.
  widget_animator_t* recorder(uint32_t duration, uint32_t delay = 0) {
    recorder_t* r = (recorder_t*)calloc(1, sizeof(recorder_t));
    widget_animator_init(&r->base, w, duration, delay, NULL);
    r->base.update = record;
    r->base.destroy = [](widget_animator_t* a) {
      free(a);
      return RET_OK;
    };
    r->applied = &applied;
    return &r->base;
  }
  void events_of(widget_animator_t* a) {
    // Depends on the animator event types being consecutive numbers from EVT_ANIM_START to
    // EVT_ANIM_END.
    for (uint32_t t = EVT_ANIM_START; t <= EVT_ANIM_END; t++) {
      widget_animator_on(a, t, event_log_handler, &log);
    }
  }
  widget_animator_manager_t* manager = NULL;
  widget_t* w = NULL;
  std::vector<float> applied;
  event_log_t log;
};

TEST_F(AnimatorTest, OneRoundAppliesEasedProgressAndEnds) {
  widget_animator_t* a = recorder(500);
  // Turned off so the finished animator is still there to inspect, then destroyed by hand.
  widget_animator_set_destroy_when_done(a, false);
  events_of(a);
  widget_animator_start(a);
  widget_animator_advance(a, 250);
  widget_animator_advance(a, 300);
  // Start applies 0. At 250 ms it applies 0.5, and 550 ms passes the 500 ms duration, so 1.0 is
  // applied and the animator ends. A single round sends no ONCE event.
  EXPECT_EQ(applied, std::vector<float>({0.0f, 0.5f, 1.0f}));
  EXPECT_EQ(a->state, ANIMATOR_DONE);
  EXPECT_EQ(log.types, std::vector<int32_t>({EVT_ANIM_START, EVT_ANIM_END}));
  widget_animator_destroy(a);
}

TEST_F(AnimatorTest, YoyoAndRepeatCountRounds) {
  widget_animator_t* a = recorder(100);
  events_of(a);
  // One yoyo goes forward and back. The start and four 100 ms advances record only 0, 1 and 0,
  // with one ONCE event per half.
  widget_animator_set_yoyo(a, 1);
  widget_animator_start(a);
  for (int i = 0; i < 4; i++) widget_animator_advance(a, 100);
  EXPECT_EQ(applied, std::vector<float>({0.0f, 1.0f, 0.0f}));
  EXPECT_EQ(log.types,
            std::vector<int32_t>({EVT_ANIM_START, EVT_ANIM_ONCE, EVT_ANIM_ONCE, EVT_ANIM_END}));

  log.types.clear();
  widget_animator_t* b = recorder(100);
  events_of(b);
  // Three repeats send three ONCE events within five advances, then END.
  widget_animator_set_repeat(b, 3);
  widget_animator_start(b);
  for (int i = 0; i < 5; i++) widget_animator_advance(b, 100);
  EXPECT_EQ(log.types, std::vector<int32_t>({EVT_ANIM_START, EVT_ANIM_ONCE, EVT_ANIM_ONCE,
                                             EVT_ANIM_ONCE, EVT_ANIM_END}));
  widget_animator_t* forever = recorder(10);
  // A repeat count of 0 never ends: the animator is still running after 50 rounds.
  widget_animator_set_repeat(forever, 0);
  widget_animator_start(forever);
  for (int i = 0; i < 50; i++) widget_animator_advance(forever, 10);
  EXPECT_EQ(forever->state, ANIMATOR_RUNNING);
}

TEST_F(AnimatorTest, DelayAndTimeScale) {
  widget_animator_t* a = recorder(100, 100);
  widget_animator_start(a);
  EXPECT_TRUE(applied.empty());  // the start value waits for the delay
  // Start applies nothing while the 100 ms delay lasts. 150 ms means 50 ms past the delay, which
  // is 0.5 of 100.
  widget_animator_advance(a, 150);
  EXPECT_EQ(applied, std::vector<float>({0.5f}));
  widget_animator_set_time_scale(a, 2.0f);
  // With a time scale of 2, 10 ms counts as 20: 0.5 + 0.2 = 0.7.
  widget_animator_advance(a, 10);
  EXPECT_FLOAT_EQ(applied.back(), 0.7f);
}

TEST_F(AnimatorTest, DurationZeroFinishesAtOnce) {
  widget_animator_t* a = recorder(0);
  widget_animator_set_destroy_when_done(a, false);
  events_of(a);
  widget_animator_start(a);
  widget_animator_advance(a, 0);
  EXPECT_EQ(a->state, ANIMATOR_DONE);
  EXPECT_EQ(applied.back(), 1.0f);
  // With a duration of 0 the progress must still be a number (no 0/0), and the last value is 1.0.
  for (float p : applied) EXPECT_FALSE(std::isnan(p));
  widget_animator_destroy(a);
}

TEST_F(AnimatorTest, StopPauseAndRestart) {
  widget_animator_t* a = recorder(100);
  widget_animator_set_destroy_when_done(a, false);
  widget_animator_set_repeat(a, 2);
  // Stop fails when the animator has never been started, and also when it is paused (below).
  EXPECT_EQ(widget_animator_stop(a), RET_FAIL);
  widget_animator_start(a);
  widget_animator_advance(a, 100);  // one repeat used
  EXPECT_EQ(widget_animator_pause(a), RET_OK);
  EXPECT_EQ(widget_animator_stop(a), RET_FAIL);
  EXPECT_EQ(a->state, ANIMATOR_PAUSED);
  widget_animator_start(a);
  EXPECT_EQ(widget_animator_stop(a), RET_OK);
  // One round of two is used, and stopping keeps the remaining count of 1.
  EXPECT_EQ(a->repeat_times, 1u);  // after stop the counts left stay
  widget_animator_start(a);
  widget_animator_advance(a, 100);
  widget_animator_advance(a, 100);
  EXPECT_EQ(a->state, ANIMATOR_DONE);
  widget_animator_start(a);
  // After the animator ends, starting it again restores the full count of 2.
  EXPECT_EQ(a->repeat_times, 2u);  // after the end the full count again
  widget_animator_destroy(a);
  EXPECT_EQ(widget_animator_set_repeat(a, 1), RET_BAD_PARAMS);
  run_idles();
}

TEST_F(AnimatorTest, ManagerScalesFindsAndSurvivesSelfDestruction) {
  widget_animator_t* a = recorder(8);
  widget_animator_t* b = recorder(100);
  widget_animator_set_name(b, "x");
  // NULL widget and name scale every animator by 0.5; b then sets its own scale of 2.
  widget_animator_manager_set_time_scale(manager, NULL, NULL, 0.5f);
  widget_animator_set_time_scale(b, 2.0f);
  widget_animator_manager_start(manager, w, NULL);
  applied.clear();
  // 16 ms scaled by 0.5 ends a, which destroys itself; b (scaled by 2 again) still advances.
  widget_animator_manager_advance(manager, 16);
  // a gets 16 * 0.5 = 8 ms of its 8, so it applies 1.0 and ends. b gets 16 * 0.5 * 2 = 16 ms of
  // 100, so it applies 0.16.
  EXPECT_EQ(applied, std::vector<float>({1.0f, 0.16f}));
  EXPECT_EQ(widget_animator_manager_count(manager), 1u);
  // Looking up by name with a null widget finds nothing; with w it finds b.
  EXPECT_EQ(widget_animator_manager_find(manager, NULL, "x"), nullptr);
  EXPECT_EQ(widget_animator_manager_find(manager, w, "x"), b);
  EXPECT_EQ(widget_animator_manager_find(manager, w, "y"), nullptr);
  // No animator has this name, so RET_NOT_FOUND is returned.
  EXPECT_EQ(widget_animator_manager_pause(manager, w, "nameless"), RET_NOT_FOUND);
  EXPECT_EQ(widget_animator_manager_destroy_animators(manager, w, "x"), RET_OK);
  EXPECT_EQ(widget_animator_manager_count(manager), 0u);
  (void)a;
  run_idles();
}

TEST_F(AnimatorTest, DestroyingTheWidgetDestroysItsAnimators) {
  widget_animator_t* a = recorder(100);
  widget_animator_start(a);
  widget_destroy(w);
  // Idles run before the checks, so they cover removal that completes in the idle queue.
  run_idles();
  EXPECT_EQ(widget_animator_manager_count(manager), 0u);
  applied.clear();
  widget_animator_manager_advance(manager, 50);
  EXPECT_TRUE(applied.empty());
}

TEST_F(AnimatorTest, DestroyingTheManagerLeavesNoAnimatorPointingAtIt) {
  widget_animator_t* a = recorder(100);
  widget_animator_set_destroy_when_done(a, false);
  // Destroying the manager clears the global and detaches a, nulling its manager and next links.
  widget_animator_manager_destroy(manager);
  EXPECT_EQ(widget_animator_manager(), nullptr);
  EXPECT_EQ(a->manager, nullptr);
  EXPECT_EQ(a->next, nullptr);
  // Destroying the animator afterwards touches no freed manager (ASan would tell).
  EXPECT_EQ(widget_animator_destroy(a), RET_OK);
  run_idles();
}

TEST_F(AnimatorTest, PropertyAnimatorsWriteTheirProperties) {
  EXPECT_EQ(widget_animator_prop_create(w, 0, 0, 0, "opacity"), nullptr);
  widget_animator_t* a = widget_animator_prop_create(w, 1000, 0, 0, "opacity");
  ASSERT_NE(a, nullptr);
  widget_animator_prop_set_params(a, 255, 0);
  widget_animator_start(a);
  widget_animator_advance(a, 500);
  // Halfway between 255 and 0 is 127.5, which the widget stores as 127.
  EXPECT_EQ(w->opacity, 127);  // 127.5 converted by the widget
  std::string long_name(40, 'p');
  // The name is 40 characters; the test expects the value under its first 31 characters.
  widget_animator_t* cut = widget_animator_prop_create(w, 10, 0, 0, long_name.c_str());
  ASSERT_NE(cut, nullptr);
  widget_animator_prop_set_params(cut, 0, 1);
  widget_animator_start(cut);
  EXPECT_TRUE(widget_get_prop_int(w, std::string(31, 'p').c_str(), -1) != -1);

  widget_animator_t* xy = widget_animator_prop2_create(w, 100, 0, 0, "x", "y");
  // x goes 5 → 5 and y goes 0 → 40. At 50 of 100 ms, y is 20, and x keeps the 1 set by the move
  // because its range is empty.
  widget_animator_prop2_set_params(xy, 5, 0, 5, 40);
  widget_move(w, 1, 2);
  widget_animator_start(xy);
  widget_animator_advance(xy, 50);
  EXPECT_EQ(w->x, 1);  // from1 equals to1: x is left alone
  EXPECT_EQ(w->y, 20);
  run_idles();
}

TEST_F(AnimatorTest, TimerRoundsAdvanceByElapsedTime) {
  widget_animator_t* a = recorder(1000);
  widget_animator_start(a);
  applied.clear();
  // The first round sees no elapsed time.
  widget_animator_manager_advance(manager, 0);
  // The manager's first round after the start applies 0.0, and the manager holds a timer id.
  EXPECT_EQ(applied, std::vector<float>({0.0f}));
  EXPECT_NE(manager->timer_id, 0u);
}

}  // namespace
