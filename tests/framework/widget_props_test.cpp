/*
 * Checks reading and writing widget properties by name, against both built-in fields and custom
 * values. Before each test, the WidgetProps fixture creates one parentless 30 × 40 widget at (10,
 * 20) and logs the will-change and changed events it sends, so tests can compare log.types with
 * the order of announcements. TearDown destroys that widget. Tests that register a process-wide
 * hook remove it before they end, so later tests start clean.
 */
#include <gtest/gtest.h>

#include "support/fake_widgets.h"

namespace {

class WidgetProps : public WidgetTest {
 protected:
  // Created without a parent, the widget has no window, which the translated-text test relies on.
  void SetUp() override {
    WidgetTest::SetUp();
    w = widget_create(NULL, widget_base_vt(), 10, 20, 30, 40);
    for (int32_t t : {EVT_PROP_WILL_CHANGE, EVT_PROP_CHANGED}) {
      widget_on(w, t, event_log_handler, &log);
    }
  }
  void TearDown() override {
    widget_destroy_sync(w);
    WidgetTest::TearDown();
  }
  widget_t* w = NULL;
  event_log_t log;
};

// A vtable with only the inputable flag and the type "edit", for the focusable test.
const widget_vtable_t s_edit_like_vtable = {
    .size = sizeof(widget_t), .type = "edit", .flags = WIDGET_FLAG_INPUTABLE};

}  // namespace

TEST_F(WidgetProps, BuiltInsReadAndWrite) {
  struct {
    const char* name;
    int32_t value;
  } ints[] = {{"x", 11}, {"y", 12}, {"w", 13}, {"h", 14}, {"opacity", 100},
              {"dirty_rect_tolerance", 2}};
  // Each value is written and read back with -1 as the fallback, so a failed read shows as -1.
  for (auto& c : ints) {
    EXPECT_EQ(widget_set_prop_int(w, c.name, c.value), RET_OK) << c.name;
    EXPECT_EQ(widget_get_prop_int(w, c.name, -1), c.value) << c.name;
  }
  const char* bools[] = {"visible", "sensitive", "floating", "enable", "feedback",
                         "auto_adjust_size", "with_focus_state"};
  for (const char* name : bools) {
    // The current value is read first and flipped, so the check holds whatever default each flag
    // starts with.
    bool before = widget_get_prop_bool(w, name, false);
    EXPECT_EQ(widget_set_prop_bool(w, name, !before), RET_OK) << name;
    EXPECT_EQ(widget_get_prop_bool(w, name, before), !before) << name;
  }
  widget_set_prop_str(w, "name", "temp");
  EXPECT_STREQ(w->name, "temp");
  EXPECT_STREQ(widget_get_prop_str(w, "name", NULL), "temp");
  // A string written to an integer property is converted: "12" sets x to 12.
  widget_set_prop_str(w, "x", "12");  // converted
  EXPECT_EQ(w->x, 12);
  // An integer written to name is not a string, so the name is cleared to null.
  widget_set_prop_int(w, "name", 5);  // not a string: clears the name
  EXPECT_EQ(w->name, nullptr);
  EXPECT_STREQ(widget_get_prop_str(w, "type", NULL), "widget");
  // The bool loop flipped enable, so the widget reads as disabled until it is enabled again.
  EXPECT_STREQ(widget_get_prop_str(w, "state_for_style", NULL), "disable");  // toggled above
  widget_set_enable(w, true);
  EXPECT_STREQ(widget_get_prop_str(w, "state_for_style", NULL), "normal");
  // layout_w follows the width of 13 written in the first loop.
  EXPECT_EQ(widget_get_prop_int(w, "layout_w", 0), 13);
  EXPECT_EQ(widget_set_prop(w, NULL, NULL), RET_BAD_PARAMS);
}

TEST_F(WidgetProps, OpacityIsClampedNotWrapped) {
  struct {
    int32_t in;
    int32_t out;
  } cases[] = {{256, 255}, {1000, 255}, {255, 255}, {0, 0}, {-5, 0}, {128, 128}};
  // Values past 255 clamp to 255 and negatives clamp to 0; a wrap to 8 bits would turn 256 into 0.
  for (auto& c : cases) {
    widget_set_prop_int(w, "opacity", c.in);
    EXPECT_EQ(w->opacity, c.out) << c.in;
  }
  // widget_set_opacity clamps the same way.
  widget_set_opacity(w, 300);
  EXPECT_EQ(w->opacity, 255);
}

TEST_F(WidgetProps, WritesAreAnnouncedBeforeAndAfter) {
  // SetUp already placed the widget at x 10.
  widget_set_prop_int(w, "x", 10);  // unchanged value: still announced
  EXPECT_EQ(log.types, (std::vector<int32_t>{EVT_PROP_WILL_CHANGE, EVT_PROP_CHANGED}));
  log.types.clear();
  // A style write sends only the will-change event.
  widget_set_prop_str(w, "style", "big");
  EXPECT_EQ(log.types, (std::vector<int32_t>{EVT_PROP_WILL_CHANGE}));
  EXPECT_STREQ(widget_get_prop_str(w, "style", NULL), "big");
  log.types.clear();
  EXPECT_EQ(widget_set_prop_int(w, "animate:opacity", 0), RET_OK);  // an animator toward 0
  // the animate write is announced; then the animator, started at once, writes its start value
  EXPECT_EQ(log.types, (std::vector<int32_t>{EVT_PROP_WILL_CHANGE, EVT_PROP_WILL_CHANGE,
                                             EVT_PROP_CHANGED}));
  log.types.clear();
  EXPECT_EQ(widget_set_prop_int(w, "animate:opacity", 255), RET_OK);  // already there
}

TEST_F(WidgetProps, UnknownNamesBecomeCustomProperties) {
  // Before the write the name is unknown, and the fallback -1 comes back.
  EXPECT_EQ(widget_get_prop_int(w, "unit_count", -1), -1);
  EXPECT_EQ(widget_set_prop_int(w, "unit_count", 4), RET_OK);
  EXPECT_EQ(widget_get_prop_int(w, "unit_count", -1), 4);
  // The first custom value creates the custom property store.
  EXPECT_NE(w->custom_props, nullptr);
  // Layouter names answer NOT_FOUND without a layouter, unless a custom property holds them.
  value_t v;
  EXPECT_EQ(widget_get_prop(w, "self_layout", &v), RET_NOT_FOUND);
  widget_set_prop_int(w, "animate:animating_time", 300);  // stored, not animated
  EXPECT_EQ(widget_get_prop_int(w, "animate:animating_time", 0), 300);
}

TEST_F(WidgetProps, ExecRunsActionsAndStoresNothing) {
  // Starting an animator that does not exist is RET_NOT_FOUND, and so is an unknown action name.
  EXPECT_EQ(widget_set_prop_str(w, "exec", "start_animator:blink"), RET_NOT_FOUND);
  EXPECT_EQ(widget_set_prop_str(w, "exec", "no_such_action"), RET_NOT_FOUND);
  // 31 characters are refused as bad input, while 30 get as far as the action lookup: action names
  // are limited to 30 characters.
  std::string long_action(31, 'a');
  EXPECT_EQ(widget_set_prop_str(w, "exec", long_action.c_str()), RET_BAD_PARAMS);
  EXPECT_EQ(widget_set_prop_str(w, "exec", std::string(30, 'a').c_str()), RET_NOT_FOUND);
  value_t v;
  // exec cannot be read back, and it leaves no custom property store behind.
  EXPECT_EQ(widget_get_prop(w, "exec", &v), RET_NOT_FOUND);
  EXPECT_EQ(w->custom_props, nullptr);
  // Destroying animators succeeds even though this widget started none.
  EXPECT_EQ(widget_set_prop_str(w, "exec", "destroy_animator"), RET_OK);
}

TEST_F(WidgetProps, FocusableReadsTheFullTest) {
  // The edit-like kind answers focusable because of its inputable flag, though
  // widget_get_focusable still reports false.
  widget_t* edit = widget_create(NULL, &s_edit_like_vtable, 0, 0, 1, 1);
  EXPECT_TRUE(widget_get_prop_bool(edit, "focusable", false));
  EXPECT_FALSE(widget_get_focusable(edit));
  widget_set_visible(edit, false);
  // Once hidden, the same widget is no longer reported focusable.
  EXPECT_FALSE(widget_get_prop_bool(edit, "focusable", true));
  // The base kind reads false until focusable is written.
  EXPECT_FALSE(widget_get_prop_bool(w, "focusable", true));
  widget_set_prop_bool(w, "focusable", true);
  EXPECT_TRUE(widget_get_prop_bool(w, "focusable", false));
  widget_destroy_sync(edit);
}

TEST_F(WidgetProps, FocusAndTextFallBackAfterTheKind) {
  event_log_t focus;
  widget_on(w, EVT_FOCUS, event_log_handler, &focus);
  // Writing focus as true sets focused and sends EVT_FOCUS once.
  EXPECT_EQ(widget_set_prop_bool(w, "focus", true), RET_OK);
  EXPECT_TRUE(w->focused);
  EXPECT_EQ(focus.types, (std::vector<int32_t>{EVT_FOCUS}));
  EXPECT_TRUE(widget_get_prop_bool(w, "focused", false));
  // An integer written to text is stored as its decimal string.
  EXPECT_EQ(widget_set_prop_int(w, "text", 42), RET_OK);
  char buf[16];
  widget_get_text_utf8(w, buf, sizeof(buf));
  EXPECT_STREQ(buf, "42");
}

TEST_F(WidgetProps, TextSetsOnlyWhenItChanges) {
  EXPECT_EQ(widget_get_text(w), nullptr);
  EXPECT_EQ(widget_set_text_utf8(w, "电压"), RET_OK);
  char buf[32];
  EXPECT_EQ(widget_get_text_utf8(w, buf, sizeof(buf)), RET_OK);
  EXPECT_STREQ(buf, "电压");
  log.types.clear();
  // Setting the text to its own buffer changes nothing, so no event goes out.
  EXPECT_EQ(widget_set_text(w, widget_get_text(w)), RET_OK);
  EXPECT_TRUE(log.types.empty());
  // Only plain ASCII is compared before setting: other texts are set again.
  EXPECT_EQ(widget_set_text_utf8_internal(w, "电压", true), RET_OK);
  log.types.clear();
  // With the check on, an equal ASCII text returns RET_NOT_MODIFIED. With the check off, the same
  // text is set and announced again, which gives two event pairs in all.
  EXPECT_EQ(widget_set_text_utf8_ex(w, "U1", true), RET_OK);
  EXPECT_EQ(widget_set_text_utf8_internal(w, "U1", true), RET_NOT_MODIFIED);
  EXPECT_EQ(widget_set_text_utf8_ex(w, "U1", false), RET_OK);
  EXPECT_EQ(log.types, (std::vector<int32_t>{EVT_PROP_WILL_CHANGE, EVT_PROP_CHANGED,
                                             EVT_PROP_WILL_CHANGE, EVT_PROP_CHANGED}));
  log.types.clear();
  // Non-ASCII text set with the check off sends one pair.
  EXPECT_EQ(widget_set_text_utf8_ex(w, "电压", false), RET_OK);
  EXPECT_EQ(log.types, (std::vector<int32_t>{EVT_PROP_WILL_CHANGE, EVT_PROP_CHANGED}));
  EXPECT_EQ(widget_get_text_utf8(w, NULL, 4), RET_BAD_PARAMS);
  char small[4];
  // A 4-byte buffer keeps at most 3 bytes plus the terminator.
  widget_get_text_utf8(w, small, sizeof(small));  // cut, terminated
  EXPECT_LT(strlen(small), sizeof(small));
}

TEST_F(WidgetProps, ChildTexts) {
  widget_t* child = widget_create(w, widget_base_vt(), 0, 0, 1, 1);
  // The calls below find the child by this name.
  widget_set_name(child, "value");
  // The format and the number are printed into the child's text: 3.14159 with "%.2f V" gives "3.14
  // V".
  EXPECT_EQ(widget_set_child_text_with_double(w, "value", "%.2f V", 3.14159), RET_OK);
  char buf[32] = "junk";
  EXPECT_EQ(widget_get_child_text_utf8(w, "value", buf, sizeof(buf)), RET_OK);
  EXPECT_STREQ(buf, "3.14 V");
  widget_set_child_text_with_int(w, "value", "%u ms", 20u);
  widget_get_child_text_utf8(w, "value", buf, sizeof(buf));
  EXPECT_STREQ(buf, "20 ms");
  // A missing child fails with RET_BAD_PARAMS and leaves an empty string in the buffer instead of
  // "junk".
  EXPECT_EQ(widget_get_child_text_utf8(w, "missing", buf, sizeof(buf)), RET_BAD_PARAMS);
  EXPECT_STREQ(buf, "");
  // The formatted text is cut at 126 characters.
  std::string wide(200, 'x');
  // 200 x's plus "1" make 201 characters, cut to 126.
  widget_set_child_text_with_int(w, "value", (wide + "%u").c_str(), 1u);
  char big[256];
  widget_get_child_text_utf8(w, "value", big, sizeof(big));
  EXPECT_EQ(strlen(big), 126u);
}

TEST_F(WidgetProps, SetPropsTakesPairs) {
  // The string is split at '&' into name=value pairs. Unknown names become custom properties, and
  // name goes to the widget's name field.
  EXPECT_EQ(widget_set_props(w, "a=1&b=2&name=t"), RET_OK);
  // Custom values written this way read back as strings.
  EXPECT_STREQ(widget_get_prop_str(w, "a", NULL), "1");
  EXPECT_STREQ(widget_get_prop_str(w, "b", NULL), "2");
  EXPECT_STREQ(w->name, "t");
  EXPECT_EQ(widget_set_props(w, NULL), RET_BAD_PARAMS);
}

TEST_F(WidgetProps, DefaultValues) {
  value_t v;
  // Built-in properties report their defaults: opacity 255, tolerance 4 and visible true.
  ASSERT_EQ(widget_get_prop_default_value(w, "opacity", &v), RET_OK);
  EXPECT_EQ(value_int(&v), 255);
  ASSERT_EQ(widget_get_prop_default_value(w, "dirty_rect_tolerance", &v), RET_OK);
  EXPECT_EQ(value_int(&v), 4);
  ASSERT_EQ(widget_get_prop_default_value(w, "visible", &v), RET_OK);
  EXPECT_TRUE(value_bool(&v));
  // A property with no default answers RET_NOT_FOUND.
  EXPECT_EQ(widget_get_prop_default_value(w, "value", &v), RET_NOT_FOUND);
}

TEST_F(WidgetProps, PointerPropertiesReleaseTheirPointer) {
  // The static lets the captureless destroy lambda count calls; it is reset because it keeps its
  // value across repeated runs of the test.
  static int destroyed = 0;
  destroyed = 0;
  int* payload = new int(5);
  auto destroy = [](void* p) -> ret_t {
    delete (int*)p;
    destroyed++;
    return RET_OK;
  };
  // The destroy callback is stored with the pointer and is not called while the property holds it.
  EXPECT_EQ(widget_set_prop_pointer_ex(w, "payload", payload, destroy), RET_OK);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(widget_get_prop_pointer(w, "payload"), payload);
  widget_set_prop_int(w, "payload", 0);  // replaced: the last holder lets go
  EXPECT_EQ(destroyed, 1);
}

TEST_F(WidgetProps, TranslatableTextWithoutWindowWaitsForThePaint) {
  // The widget has no window here, and the text reads back as the key itself.
  EXPECT_EQ(widget_set_tr_text(w, "Voltage"), RET_OK);
  EXPECT_STREQ(w->tr_text, "Voltage");
  EXPECT_STREQ(widget_get_prop_str(w, "tr_text", NULL), "Voltage");
  char buf[16];
  widget_get_text_utf8(w, buf, sizeof(buf));
  EXPECT_STREQ(buf, "Voltage");
  // The first BEFORE_PAINT runs and removes a one-shot handler, leaving only the fixture's two log
  // handlers.
  widget_dispatch_simple_event(w, EVT_BEFORE_PAINT);
  EXPECT_EQ(emitter_size(w->emitter), 2u);  // the one-shot handler is gone
  // A null key clears tr_text.
  EXPECT_EQ(widget_set_tr_text(w, NULL), RET_OK);
  EXPECT_EQ(w->tr_text, nullptr);
  // A null widget is accepted and returns RET_OK.
  EXPECT_EQ(widget_set_tr_text(NULL, "x"), RET_OK);
}

TEST_F(WidgetProps, OnHandlersGoToTheInstaller) {
  // Without an installer, both on: names fail with RET_NOT_FOUND.
  EXPECT_EQ(widget_set_prop_str(w, "on:clicked", "print(1)"), RET_NOT_FOUND);
  EXPECT_EQ(widget_set_prop_str(w, "on:click", "print(1)"), RET_NOT_FOUND);  // no engine
  static std::string installed;
  widget_set_on_handler_installer([](widget_t*, const char* name, const value_t*) -> ret_t {
    // The installer gets the full property name, prefix included.
    installed = name;
    return RET_OK;
  });
  EXPECT_EQ(widget_set_prop_str(w, "on:click", "print(1)"), RET_OK);
  EXPECT_EQ(installed, "on:click");
  // The installer is process-wide, so it is removed before the test ends.
  widget_set_on_handler_installer(NULL);
}
