#pragma once
// A fixture whose layouter factories hold the built-in kinds in place of the fake ones, with a
// window and a box inside it to lay out.
#include "fake_widgets.h"

class BuiltinLayouterTest : public WidgetTest {
 protected:
  void SetUp() override;
  // A plain child of parent.
  widget_t* child(widget_t* parent, int32_t w, int32_t h, const char* self_layout = NULL);

  widget_t* win = NULL;
};

// The widget's x, y, w and h.
std::vector<int32_t> geometry(widget_t* widget);
