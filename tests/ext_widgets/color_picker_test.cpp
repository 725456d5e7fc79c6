// The colour picker with real children. Expected channels and hues are worked by hand: gold is
// #FFD700 (hue 50.6, full saturation and value); pure red has hue 0.
#include "ext_widgets/color_picker.h"

#include <string>
#include <vector>

#include "ext_widgets/color_component.h"
#include "paint_harness.h"
#include "widgets/color_tile.h"
#include "widgets/edit.h"
#include "widgets/slider.h"

namespace {

// Records each event type the picker emits, so a test can check whether will-change and changed
// events fired.
ret_t count_event(void* ctx, event_t* e) {
  ((std::vector<int32_t>*)ctx)->push_back((int32_t)e->type);
  return RET_OK;
}

// A will-change handler that returns RET_STOP vetoes the change, as VetoKeepsTheColour shows.
ret_t veto(void*, event_t*) { return RET_STOP; }

class ColorPickerTest : public PaintTest {
 protected:
  // Each HSV and RGB channel gets an edit. The names "r", "new" and "old" are used twice, by an
  // edit and by a slider or colour tile, so lookups must match on type as well as name. The event
  // listeners are attached only after the first paint has hooked the children.
  void SetUp() override {
    PaintTest::SetUp();
    picker = color_picker_create(win, 0, 0, W, H);
    for (const char* name : {"r", "g", "b", "h", "s", "v", "new", "old"}) add(edit_create, name);
    add(slider_create, "r");
    add(color_component_create, "sv");
    add(color_tile_create, "new");
    add(color_tile_create, "old");
    hook();
    widget_on(picker, EVT_VALUE_WILL_CHANGE, count_event, &events);
    widget_on(picker, EVT_VALUE_CHANGED, count_event, &events);
  }
  widget_t* add(widget_create_t create, const char* name) {
    widget_t* child = create(picker, 0, 0, 50, 20);
    widget_set_name(child, name);
    children.push_back(child);
    return child;
  }
  // The first paint hooks the children (and lets the colour components choose their kind).
  void hook() { paint(); }
  // A linear search by type and name, since names repeat across types. It returns NULL when
  // nothing matches.
  widget_t* child(const char* type, const char* name) {
    for (widget_t* c : children) {
      if (strcmp(widget_get_type(c), type) == 0 && strcmp(c->name, name) == 0) return c;
    }
    return NULL;
  }
  std::string text(const char* name) {
    char buf[32];
    widget_get_text_utf8(child("edit", name), buf, sizeof(buf));
    return buf;
  }
  // As the user typing into an edit: the text changes, then the edit reports it.
  void type(const char* name, const char* typed) {
    widget_t* e = child("edit", name);
    widget_set_text_utf8(e, typed);
    value_change_event_t evt;
    value_change_event_init(&evt, EVT_VALUE_CHANGED, e);
    widget_dispatch(e, &evt.e);
  }
  std::string value() { return widget_get_prop_str(picker, "value", "?"); }

  widget_t* picker = NULL;
  std::vector<widget_t*> children;
  std::vector<int32_t> events;
};

// The slider "r" shows a full red channel of 255 as 100. The "new" and "old" edits show hex
// without the leading #.
TEST_F(ColorPickerTest, NewPickerShowsGoldInEveryChild) {
  EXPECT_EQ(value(), "#FFD700");
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {{"r", "255"}, {"g", "215"}, {"b", "0"},       {"h", "50"},
               {"s", "100"}, {"v", "100"}, {"new", "FFD700"}, {"old", "FFD700"}};
  for (const auto& c : cases) EXPECT_EQ(text(c.name), c.shown) << c.name;
  EXPECT_EQ(widget_get_value(child("slider", "r")), 100.0f);
  EXPECT_EQ(color_tile_cast(child("color_tile", "new")) != NULL, true);
}

// The edit "s" keeps the text as typed. The hue edit is rewritten from the resulting white. The
// "old" edit still shows the colour from before.
TEST_F(ColorPickerTest, SaturationZeroOfRedIsWhiteAndTheHueComesFromTheNewColour) {
  widget_set_prop_str(picker, "value", "#FF0000");
  type("s", "0");
  EXPECT_EQ(value(), "#FFFFFF");
  EXPECT_EQ(text("h"), "0");
  EXPECT_EQ(text("s"), "0");  // as typed: the edit being applied is not rewritten
  EXPECT_EQ(text("old"), "FF0000");
}

// The value keeps the text it was set with, including alpha 80. A changed event from the square
// takes its hue, 200, into the hue edit.
TEST_F(ColorPickerTest, SaturationFromTheSquareKeepsItsHue) {
  widget_set_prop_str(picker, "value", "#ff000080");
  EXPECT_EQ(value(), "#ff000080");
  widget_t* sv = child("color_component", "sv");
  color_component_set_hsv(sv, 200, 0, 1);
  value_change_event_t evt;
  value_change_event_init(&evt, EVT_VALUE_CHANGED, sv);
  widget_dispatch(sv, &evt.e);
  EXPECT_EQ(text("h"), "200");
  EXPECT_EQ(value(), "#FFFFFF");  // the square makes the colour opaque
}

// Five hex digits are rejected without any event. Six digits are applied, and "old" follows as
// well. Red then reads 16, which is 0x10. Setting the current colour again emits nothing. An empty
// edit gives transparent black.
TEST_F(ColorPickerTest, NewEditTakesOnlyWholeColours) {
  events.clear();
  type("new", "12345");
  EXPECT_EQ(value(), "#FFD700");
  EXPECT_TRUE(events.empty());
  type("new", "102030");
  EXPECT_EQ(value(), "#102030");
  EXPECT_EQ(text("old"), "102030");
  EXPECT_EQ(text("r"), "16");
  events.clear();
  widget_set_prop_str(picker, "value", "#102030");  // the colour it has: no events
  EXPECT_TRUE(events.empty());
  type("new", "");
  EXPECT_EQ(value(), "#00000000");
}

// With the veto in place, typing into "r" changes neither the colour nor the other edits. An
// integer value is refused, and set_color on a widget that is not a picker gives RET_BAD_PARAMS.
TEST_F(ColorPickerTest, VetoKeepsTheColour) {
  widget_on(picker, EVT_VALUE_WILL_CHANGE, veto, NULL);
  type("r", "0");
  EXPECT_EQ(value(), "#FFD700");
  EXPECT_EQ(text("g"), "215");
  value_t v;
  value_set_int(&v, 3);
  EXPECT_EQ(widget_set_prop(picker, "value", &v), RET_BAD_PARAMS);
  EXPECT_EQ(color_picker_set_color(win, "red"), RET_BAD_PARAMS);
}

}  // namespace
