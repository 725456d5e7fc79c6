/*
 * Checks the event records. It covers byte sizes and field offsets, and requires each init
 * function to stamp its record's size and a nonzero time. event_clone must copy a record by its
 * size and keep an input method payload. Each cast must check both the event type and the record
 * size. It also covers how script names map to event numbers and how pointer coordinates rotate
 * with the screen orientation. Records made by event_clone are released with event_destroy, while
 * the originals live on the stack.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "core/system_info.h"
#include "framework/events/events.h"

// Records are copied by their size field: sizes and field offsets are what other code relies on.
TEST(EventRecords, SizesAndFieldOffsets) {
  EXPECT_EQ(sizeof(pointer_event_t), 56u);
  EXPECT_EQ(offsetof(pointer_event_t, x), 32u);
  EXPECT_EQ(offsetof(pointer_event_t, button), 40u);
  EXPECT_EQ(offsetof(pointer_event_t, pressed), 44u);
  EXPECT_EQ(offsetof(pointer_event_t, shift), 49u);
  // capslock at 47 is the last byte of the 48-byte key record.
  EXPECT_EQ(sizeof(key_event_t), 48u);
  EXPECT_EQ(offsetof(key_event_t, capslock), 47u);
  EXPECT_EQ(sizeof(wheel_event_t), 40u);
  EXPECT_EQ(sizeof(value_change_event_t), 80u);
  EXPECT_EQ(offsetof(value_change_event_t, new_value), 56u);
  EXPECT_EQ(sizeof(orientation_event_t), 40u);
  EXPECT_EQ(offsetof(orientation_event_t, old_orientation), 36u);
  EXPECT_EQ(sizeof(multi_gesture_event_t), 48u);
  EXPECT_EQ(sizeof(assets_event_t), 48u);
  EXPECT_EQ(offsetof(assets_event_t, asset_info), 40u);
  EXPECT_EQ(sizeof(model_change_event_t), 56u);
  EXPECT_EQ(offsetof(model_change_event_t, model), 48u);
}

TEST(EventRecords, InitialisersSetTheirOwnSize) {
  // One stack instance of each record type; each init returns the embedded event_t, and that
  // event's size must equal the record's full size.
  pointer_event_t p;
  key_event_t k;
  wheel_event_t w;
  value_change_event_t vc;
  offset_change_event_t oc;
  orientation_event_t o;
  paint_event_t pe;
  window_event_t we;
  multi_gesture_event_t mg;
  theme_change_event_t tc;
  assets_event_t ae;
  system_event_t se;
  im_commit_event_t ic;
  im_candidates_event_t icand;
  struct {
    event_t* e;
    int32_t size;
  } cases[] = {
      {pointer_event_init(&p, EVT_CLICK, NULL, 1, 2), 56},
      {key_event_init(&k, EVT_KEY_DOWN, NULL, 13), 48},
      {wheel_event_init(&w, EVT_WHEEL, NULL, -3), 40},
      {value_change_event_init(&vc, EVT_VALUE_CHANGED, NULL), 80},
      {offset_change_event_init(&oc, EVT_OFFSET_CHANGED, NULL, 1, 2), 40},
      {orientation_event_init(&o, EVT_ORIENTATION_WILL_CHANGE, NULL, 0, 90), 40},
      {paint_event_init(&pe, EVT_PAINT, NULL, NULL), 40},
      {window_event_init(&we, EVT_WINDOW_OPEN, NULL, NULL), 40},
      {multi_gesture_event_init(&mg, NULL, 1, 2, 0.5f, 2.0f), 48},
      {theme_change_event_init(&tc, EVT_THEME_CHANGED, "dark"), 40},
      {assets_event_init(&ae, NULL, EVT_ASSET_REMOVED, 2, NULL), 48},
      {system_event_init(&se, NULL, NULL), 40},
      {im_commit_event_init(&ic, "ab", true), 48},
      {im_candidates_event_init(&icand, EVT_IM_SHOW_CANDIDATES, "a\0b", 2, 0), 48},
  };
  for (auto& c : cases) {
    ASSERT_NE(c.e, nullptr);
    EXPECT_EQ(c.e->size, c.size) << "type " << c.e->type;
    // Each init stamps the clock, so none leaves the time at 0.
    EXPECT_NE(c.e->time, 0u);
  }
  EXPECT_EQ(p.button, 1);  // a left-button event unless the caller says otherwise
  // The orientation init takes the old orientation and then the new one: 0 and 90 here.
  EXPECT_EQ(o.orientation, 90);
  EXPECT_EQ(o.old_orientation, 0);
  // The multi-gesture init takes no type argument and always sets EVT_MULTI_GESTURE.
  EXPECT_EQ(mg.e.type, EVT_MULTI_GESTURE);
  // The theme change init takes no target, so the target is left NULL.
  EXPECT_EQ(tc.e.target, nullptr);
  // A NULL record is refused with NULL.
  EXPECT_EQ(pointer_event_init(NULL, EVT_CLICK, NULL, 0, 0), nullptr);
}

TEST(EventRecords, AnInputMethodCommitNeedsARecordAndAText) {
  im_commit_event_t ic;
  struct {
    im_commit_event_t* e;
    const char* text;
  } cases[] = {{&ic, NULL}, {NULL, "ab"}, {NULL, NULL}};
  for (auto& c : cases) {
    EXPECT_EQ(im_commit_event_init(c.e, c.text, false), nullptr) << (c.text ? c.text : "(null)");
  }
  EXPECT_NE(im_commit_event_init(&ic, "", false), nullptr);  // an empty commit is still one
}

TEST(EventRecords, AClonedInputMethodEventKeepsItsPayload) {
  im_commit_event_t commit;
  // replace is passed as true and reads back as 1.
  im_commit_event_init(&commit, "你好", true);
  event_t* copy = event_clone(&commit.e);
  ASSERT_NE(copy, nullptr);
  im_commit_event_t* c = im_commit_event_cast(copy);
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(c->text, "你好");
  EXPECT_EQ(c->replace, 1);
  event_destroy(copy);

  // Candidates are NUL-separated strings laid end to end: "a" and "bc" make two, and index 1 is
  // selected.
  const char candidates[] = "a\0bc";
  im_candidates_event_t cands;
  im_candidates_event_init(&cands, EVT_IM_SHOW_PRE_CANDIDATES, candidates, 2, 1);
  copy = event_clone(&cands.e);
  im_candidates_event_t* cc = im_candidates_event_cast(copy);
  ASSERT_NE(cc, nullptr);
  // The clone holds the same candidates pointer rather than a copy of the strings, so the caller's
  // buffer has to outlive the clone.
  EXPECT_EQ(cc->candidates, candidates);
  EXPECT_EQ(cc->candidates_nr, 2u);
  EXPECT_EQ(cc->selected, 1);
  event_destroy(copy);
}

TEST(EventRecords, ClonesAreAsLongAsTheirRecord) {
  pointer_event_t p;
  pointer_event_init(&p, EVT_POINTER_DOWN, NULL, 5, 6);
  // The clone takes the record's size of 56, so fields after event_t, such as y, come along. A
  // window event clones to 40.
  event_t* copy = event_clone(&p.e);
  EXPECT_EQ(copy->size, 56);
  EXPECT_EQ(pointer_event_cast(copy)->y, 6);
  event_destroy(copy);
  window_event_t w;
  window_event_init(&w, EVT_WINDOW_CLOSE, NULL, NULL);
  copy = event_clone(&w.e);
  EXPECT_EQ(copy->size, 40);
  event_destroy(copy);
}

TEST(EventRecords, CastsCheckTypeAndSize) {
  pointer_event_t p;
  pointer_event_init(&p, EVT_DOUBLE_CLICK, NULL, 0, 0);
  EXPECT_EQ(pointer_event_cast(&p.e), nullptr);  // the range ends at 268
  p.e.type = EVT_CLICK;
  EXPECT_EQ(pointer_event_cast(&p.e), &p);
  // Even with an accepted type, a size of 40 instead of 56 fails the cast, so a shorter record is
  // never read as a pointer event.
  p.e.size = 40;
  EXPECT_EQ(pointer_event_cast(&p.e), nullptr);

  paint_event_t pe;
  paint_event_init(&pe, EVT_PAINT_DONE, NULL, NULL);
  // EVT_PAINT_DONE is not among the types the paint cast accepts.
  EXPECT_EQ(paint_event_cast(&pe.e), nullptr);
  window_event_t we;
  // The window cast accepts opening and closing but not moving to the background or foreground.
  for (int32_t type : {EVT_WINDOW_TO_BACKGROUND, EVT_WINDOW_TO_FOREGROUND}) {
    window_event_init(&we, type, NULL, NULL);
    EXPECT_EQ(window_event_cast(&we.e), nullptr);
  }
  for (int32_t type : {EVT_WINDOW_WILL_OPEN, EVT_WINDOW_OPEN, EVT_WINDOW_CLOSE}) {
    window_event_init(&we, type, NULL, NULL);
    EXPECT_EQ(window_event_cast(&we.e), &we);
  }

  wheel_event_t w;
  wheel_event_init(&w, EVT_WHEEL, NULL, 1);
  EXPECT_NE(offset_change_event_cast(&w.e), nullptr);  // any 40-byte record
  offset_change_event_t oc;
  offset_change_event_init(&oc, EVT_OFFSET_CHANGED, NULL, 0, 1);
  // The wheel cast is stricter than the offset-change one: it refuses a 40-byte record of another
  // type, so it checks the type as well as the size.
  EXPECT_EQ(wheel_event_cast(&oc.e), nullptr);
  EXPECT_EQ(key_event_cast(NULL), nullptr);
}

TEST(EventRecords, ModelChangeNeedsNameAndChangeType) {
  model_change_event_t e;
  ve_object_t* model = (ve_object_t*)&e;  // any address stands for the model here
  // The model becomes the target, and the type is fixed to EVT_MODEL_CHANGE; both the name and the
  // change type must be non-NULL.
  ASSERT_NE(model_change_event_init(&e, "temp", "update", model), nullptr);
  EXPECT_EQ(e.e.type, EVT_MODEL_CHANGE);
  EXPECT_EQ(e.e.size, 56);
  EXPECT_EQ(e.e.target, model);
  EXPECT_EQ(model_change_event_cast(&e.e), &e);
  EXPECT_EQ(model_change_event_init(&e, NULL, "update", model), nullptr);
  EXPECT_EQ(model_change_event_init(&e, "temp", NULL, model), nullptr);
}

TEST(EventNames, ScriptNamesMapToNumbers) {
  // Names match exactly, case included: "Click" and "clicked" give 0, as do "" and NULL. Two names
  // can share a number, as "global_key_down" and "key_down" both give 272.
  struct {
    const char* name;
    int32_t type;
  } cases[] = {
      {"click", 268},         {"Click", 0},          {"clicked", 0},
      {"", 0},                {NULL, 0},             {"global_key_down", 272},
      {"key_down", 272},      {"value_changed_by_ui", 285}, {"connect", 345},
      {"pointer_up", 259},    {"window_close", 303}, {"model_change", 346},
      {"key_up_before_children", 277}, {"timer", 343}, {"blur", 271},
  };
  for (auto& c : cases) {
    EXPECT_EQ(event_from_name(c.name), c.type) << (c.name ? c.name : "NULL");
  }
}

TEST(EventRecords, PointerRotationFollowsTheScreenOrientation) {
  system_info_t info = {};
  info.lcd_w = 800;
  info.lcd_h = 480;
  struct {
    int32_t orientation;
    int32_t x;
    int32_t y;
  } cases[] = {{0, 0, 0}, {90, 479, 0}, {180, 799, 479}, {270, 0, 799}};
  // Each case traces the origin: at 90 it goes to (lcd_h - 1, 0) = (479, 0), at 180 to (799, 479),
  // and at 270 to (0, lcd_w - 1) = (0, 799).
  for (auto& c : cases) {
    info.lcd_orientation = c.orientation;
    pointer_event_t p;
    pointer_event_init(&p, EVT_POINTER_DOWN, NULL, 0, 0);
    EXPECT_EQ(pointer_event_rotate(&p, &info), RET_OK);
    EXPECT_EQ(p.x, c.x) << c.orientation;
    EXPECT_EQ(p.y, c.y) << c.orientation;
  }
  pointer_event_t p;
  pointer_event_init(&p, EVT_POINTER_DOWN, NULL, 10, 20);
  // At 90 the point (x, y) becomes (lcd_h - y - 1, x), so (10, 20) becomes (459, 10).
  info.lcd_orientation = 90;
  pointer_event_rotate(&p, &info);
  EXPECT_EQ(p.x, 480 - 20 - 1);
  EXPECT_EQ(p.y, 10);
  // A NULL event or a NULL info is refused with RET_BAD_PARAMS.
  EXPECT_EQ(pointer_event_rotate(NULL, &info), RET_BAD_PARAMS);
  EXPECT_EQ(pointer_event_rotate(&p, NULL), RET_BAD_PARAMS);
}
