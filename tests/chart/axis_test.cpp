#include "chart/axis.h"

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "core/mem.h"
#include "core/object.h"
#include "core/platform.h"
#include "fake_widgets.h"
#include "chart/line_series.h"
#include "chart/series.h"
#include "chart/x_axis.h"
#include "chart/y_axis.h"
#include "core/support/failing_allocs.h"

namespace {

std::string utf8_of(const wstr_t* ws) {
  std::string out;
  for (uint32_t i = 0; i < ws->size; i++) out += (char)ws->str[i];
  return out;
}

class AxisTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // Time labels are local time: pinned to UTC for known texts.
    setenv("TZ", "UTC0", 1);
    tzset();
    platform_prepare();
    chart = widget_create(NULL, widget_base_vt(), 0, 0, 300, 240);
    x = x_axis_create(chart, 0, 0, 300, 240);
    y = y_axis_create(chart, 0, 0, 300, 240);
  }
  void TearDown() override {
    widget_destroy_sync(chart);
    WidgetTest::TearDown();
  }
  std::vector<std::string> texts(widget_t* axis) {
    std::vector<std::string> out;
    darray_t* d = AXIS(axis)->data;
    for (uint32_t i = 0; i < d->size; i++) out.push_back(utf8_of(&((axis_data_t*)d->elms[i])->text));
    return out;
  }
  std::vector<float> values(widget_t* axis) {
    std::vector<float> out;
    darray_t* d = AXIS(axis)->data;
    for (uint32_t i = 0; i < d->size; i++) out.push_back(((axis_data_t*)d->elms[i])->value);
    return out;
  }

  widget_t* chart = NULL;
  widget_t* x = NULL;
  widget_t* y = NULL;
};

TEST_F(AxisTest, NewAxisDefaultsAndKinds) {
  axis_t* a = AXIS(x);
  EXPECT_TRUE(a->split_line.show && a->tick.show && a->line.show && a->label.show);
  EXPECT_FALSE(a->title.show);
  EXPECT_EQ(a->data->size, 0u);
  EXPECT_EQ(a->draw.w, 300);
  EXPECT_TRUE(widget_is_axis(x) && widget_is_axis(y));
  EXPECT_EQ(x_axis_cast(y), nullptr);
  EXPECT_EQ(y_axis_cast(y), y);
  EXPECT_TRUE(widget_is_instance_of(x, axis_base_vt()) && widget_is_instance_of(y, axis_base_vt()));
  EXPECT_EQ(axis_cast(chart), nullptr);
  EXPECT_EQ(axis_set_range(chart, 0, 1), RET_BAD_PARAMS);
  EXPECT_EQ(axis_get_offset(chart, 7), 7);
  EXPECT_EQ(axis_measure_series(chart, NULL, NULL, NULL), RET_OK);
}

TEST_F(AxisTest, RangeOrdersItsEndsAndCountsPoints) {
  AXIS(x)->need_update_data = 0;
  axis_set_range(x, 10, -5);
  EXPECT_EQ(AXIS(x)->min, -5);
  EXPECT_EQ(AXIS(x)->max, 10);
  EXPECT_TRUE(AXIS(x)->need_update_data);

  widget_set_prop_str(x, "axis_type", "value");
  axis_set_range(x, 0, 100);
  EXPECT_EQ(axis_get_range(x, false), 100);
  EXPECT_EQ(axis_get_range(x, true), 101);
  axis_set_data(x, "[a,b,c]");
  axis_set_range(x, 4, 4);
  EXPECT_EQ(axis_get_range(x, true), 3);  // min = max: the label count
  widget_set_prop_str(x, "axis_type", "category");
  axis_set_range(x, 0, 100);
  EXPECT_EQ(axis_get_range(x, true), 3);
}

TEST_F(AxisTest, DataListsSkipEmptyTokens) {
  struct Case {
    const char* text;
    std::vector<std::string> labels;
  } cases[] = {
      {"[0,5,10]", {"0", "5", "10"}},
      {"[a,b,,c]", {"a", "b", "c"}},
      {"[]", {}},
      {"", {}},
      {"[,,]", {}},
      {"x", {"x"}},
  };
  for (const Case& c : cases) {
    AXIS(x)->need_update_data = 0;
    EXPECT_EQ(widget_set_prop_str(x, "data", c.text), RET_OK) << c.text;
    EXPECT_EQ(texts(x), c.labels) << c.text;
    EXPECT_TRUE(AXIS(x)->need_update_data) << c.text;
  }
  EXPECT_EQ(axis_set_data(x, NULL), RET_BAD_PARAMS);
}

TEST_F(AxisTest, DataThatCannotBeAllocatedKeepsTheOldLabels) {
  axis_set_data(x, "[a,b]");
  ret_t ret;
  {
    FailingAllocs failing;
    ret = axis_set_data(x, "[c,d,e]");
  }
  EXPECT_EQ(ret, RET_OOM);
  EXPECT_EQ(texts(x), (std::vector<std::string>{"a", "b"}));
}

TEST_F(AxisTest, PropertiesByNameAndSubPropertyLists) {
  value_t v;
  widget_set_prop_str(x, "axis_type", "time");
  EXPECT_EQ(widget_get_prop_int(x, "axis_type", -1), AXIS_TYPE_TIME);
  widget_set_prop_str(x, "axis_type", "Time");  // names are case-sensitive: unchanged
  EXPECT_EQ(widget_get_prop_int(x, "axis_type", -1), AXIS_TYPE_TIME);
  widget_set_prop_int(x, "axis_type", 1);
  EXPECT_EQ(widget_get_prop_int(x, "axis_type", -1), AXIS_TYPE_VALUE);
  widget_set_prop_str(x, "at", "top");
  EXPECT_EQ(widget_get_prop_int(x, "at", -1), AXIS_AT_TOP);
  widget_set_prop_str(x, "at", "middle");
  EXPECT_EQ(widget_get_prop_int(x, "at", -1), AXIS_AT_UNDEF);

  widget_set_prop_str(x, "tick", "{show:false,inside:true,align_with_label:true,bogus:1}");
  EXPECT_FALSE(AXIS(x)->tick.show);
  EXPECT_TRUE(AXIS(x)->tick.inside && AXIS(x)->tick.align_with_label);
  EXPECT_FALSE(widget_get_prop_bool(x, "tick:show", true));
  widget_set_prop_str(x, "line", "{show:false,lengthen:6}");
  EXPECT_EQ(AXIS(x)->line.lengthen, 6);
  EXPECT_FALSE(AXIS(x)->line.show);
  widget_set_prop_str(x, "title", "{show:true,text:Volts}");
  EXPECT_TRUE(widget_get_prop_bool(x, "title:show", false));
  EXPECT_EQ(utf8_of(&AXIS(x)->title.text), "Volts");
  widget_set_prop_str(x, "time", "{recent_time:1700000000,div:1000,sampling_rate:2.5,format:mm}");
  EXPECT_EQ(AXIS(x)->time.recent_time, 1700000000u);
  EXPECT_EQ(AXIS(x)->time.div, 1000u);
  EXPECT_FLOAT_EQ(AXIS(x)->time.sampling_rate, 2.5f);
  EXPECT_EQ(utf8_of(&AXIS(x)->time.format), "mm");

  // Stored, and also kept by the generic layer, from which "time:format" reads back.
  widget_set_prop_str(x, "time:format", "hh:mm");
  EXPECT_EQ(utf8_of(&AXIS(x)->time.format), "hh:mm");
  EXPECT_STREQ(widget_get_prop_str(x, "time:format", NULL), "hh:mm");
  widget_set_prop_int(x, "time:div", 250);
  EXPECT_EQ(widget_get_prop_int(x, "time:div", 0), 250);

  for (const char* write_only : {"data", "title", "line", "tick", "time"}) {
    EXPECT_EQ(axis_get_prop(x, write_only, &v), RET_NOT_FOUND) << write_only;
  }
  EXPECT_EQ(axis_set_prop(x, "nonsense", value_set_int32(&v, 1)), RET_NOT_FOUND);
}

TEST_F(AxisTest, OffsetInPercentOfTheContentAcrossTheAxis) {
  chart->style_obj = fake_style_create({{"margin", 20}});  // content 260 x 200
  axis_set_offset(x, 50, true);
  EXPECT_FLOAT_EQ(axis_get_offset(x, 0), 100);  // x axis: of the height
  axis_set_offset(y, 50, true);
  EXPECT_FLOAT_EQ(axis_get_offset(y, 0), 130);  // y axis: of the width
  axis_set_offset(y, -3, false);
  EXPECT_FLOAT_EQ(axis_get_offset(y, 0), -3);
  rect_t r;
  EXPECT_EQ(axis_get_content_rect(chart, &r), RET_OK);
  EXPECT_EQ(r.x, 20);
  EXPECT_EQ(r.w, 260);
  EXPECT_EQ(r.h, 200);
}

TEST_F(AxisTest, DefaultLabelPositionsAtPaintBegin) {
  struct Case {
    const char* type;
    int32_t length;
    const char* data;
    std::vector<float> expected;
  } cases[] = {
      {"value", 101, "[0,50,100]", {0, 50, 100}},
      {"category", 90, "[a,b,c]", {0, 29.666667f, 59.333332f}},
      {"value", 101, "[only]", {0}},  // nothing to divide by: the start
  };
  for (const Case& c : cases) {
    widget_set_prop_str(x, "axis_type", c.type);
    axis_set_data(x, c.data);
    AXIS(x)->draw.w = c.length;
    ASSERT_EQ(widget_get_vtable(x)->on_paint_begin(x, NULL), RET_OK);
    std::vector<float> got = values(x);
    ASSERT_EQ(got.size(), c.expected.size()) << c.data;
    for (size_t i = 0; i < got.size(); i++) EXPECT_FLOAT_EQ(got[i], c.expected[i]) << c.data;
    EXPECT_FALSE(AXIS(x)->need_update_data);
  }
}

TEST_F(AxisTest, AStepOfOneSamplePositionIsZero) {
  widget_set_prop_str(y, "axis_type", "value");
  axis_set_data(y, "[only]");
  axis_set_range(y, 3, 3);
  EXPECT_EQ(axis_get_step(y), 0);
  axis_set_range(y, 0, 10);
  AXIS(y)->draw.h = 101;
  EXPECT_FLOAT_EQ(axis_get_step(y), 10);  // 100 pixels over 10 gaps
  widget_set_prop_str(y, "axis_type", "category");
  EXPECT_FLOAT_EQ(axis_get_step(y), 101.0f);  // one category over the whole length
}

// recent_time 1000 s, a sample every 100 ms, a label every 1000 ms (10 samples a label): the
// oldest of 50 samples is 4.9 s older, at 995.1 s, so the first label falls 9 samples later.
TEST_F(AxisTest, TimeLabelsFallOnWholeDivisions) {
  widget_set_prop_str(x, "time", "{recent_time:1000,div:1000,sampling_rate:100}");
  widget_set_prop_str(x, "time:format", "mm:ss");
  darray_t* d = AXIS(x)->data;
  EXPECT_EQ(axis_time_data_generator(x, 49, 0, 49, 0, 2.0f, d, x), RET_OK);
  EXPECT_EQ(values(x), (std::vector<float>{18, 38, 58, 78, 98}));
  EXPECT_EQ(texts(x), (std::vector<std::string>{"16:36", "16:37", "16:38", "16:39", "16:40"}));
}

// The newest sample taken half a second past 1000 s: the oldest of 50 at 100 ms is 995.6 s,
// so the first whole second is 4 samples in (8 pixels at step 2).
TEST_F(AxisTest, TimeLabelsCountFromTheMillisecondOfTheNewestSample) {
  widget_set_prop_str(x, "time", "{recent_time:1000,recent_ms:500,div:1000,sampling_rate:100}");
  widget_set_prop_str(x, "time:format", "mm:ss");
  EXPECT_EQ(widget_get_prop_int(x, "time:recent_ms", 0), 500);
  darray_t* d = AXIS(x)->data;
  EXPECT_EQ(axis_time_data_generator(x, 49, 0, 49, 0, 2.0f, d, x), RET_OK);
  EXPECT_EQ(values(x), (std::vector<float>{8, 28, 48, 68, 88}));
  EXPECT_EQ(texts(x), (std::vector<std::string>{"16:36", "16:37", "16:38", "16:39", "16:40"}));
}

// 3 ms a sample is 333 1/3 samples a second: 1000 samples end at 1000 s and begin at 997.003 s,
// so the seconds 998, 999 and 1000 fall 332 1/3, 665 2/3 and 999 samples in. A whole number of
// samples per label would put a 997 s label on the first sample and let the labels drift.
TEST_F(AxisTest, TimeLabelsStayOnTheirSamplesAtAFractionalRate) {
  widget_set_prop_str(x, "time", "{recent_time:1000,recent_ms:0,div:1000,sampling_rate:3}");
  widget_set_prop_str(x, "time:format", "mm:ss");
  darray_t* d = AXIS(x)->data;
  EXPECT_EQ(axis_time_data_generator(x, 999, 0, 999, 0, 1.0f, d, x), RET_OK);
  std::vector<float> got = values(x);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_NEAR(got[0], 332.333f, 0.01f);
  EXPECT_NEAR(got[1], 665.667f, 0.01f);
  EXPECT_NEAR(got[2], 999.0f, 0.01f);
  EXPECT_EQ(texts(x), (std::vector<std::string>{"16:38", "16:39", "16:40"}));
}

// Cover mode: an axis of 50 positions, the current sweep samples 70..79 (the newest, 79, at
// 1000 s) at positions 0..9 and the previous sweep's samples 30..69 ahead of it at 10..49, at
// 100 ms a sample. The current sweep holds 1000 s (sample 79, position 9); the previous one 996
// to 999 s (samples 39, 49, 59, 69 at positions 19, 29, 39, 49). Step 2.
TEST_F(AxisTest, CoverModeLabelsThePreviousSweepAheadOfTheCursor) {
  widget_set_prop_str(x, "time", "{recent_time:1000,recent_ms:0,div:1000,sampling_rate:100}");
  widget_set_prop_str(x, "time:format", "mm:ss");
  darray_t* d = AXIS(x)->data;
  EXPECT_EQ(axis_time_data_generator(x, 79, 30, 79, 70, 2.0f, d, x), RET_OK);
  EXPECT_EQ(values(x), (std::vector<float>{18, 38, 58, 78, 98}));
  EXPECT_EQ(texts(x), (std::vector<std::string>{"16:40", "16:36", "16:37", "16:38", "16:39"}));
}

TEST_F(AxisTest, TimeGeneratorRefusesSettingsItCannotWorkFrom) {
  struct Case {
    const char* time;
    uint32_t last_index;
  } cases[] = {
      {"{recent_time:1000,div:1000,sampling_rate:100}", 0},  // one sample
      {"{recent_time:1000,div:0,sampling_rate:100}", 49},
      {"{recent_time:1000,div:1000,sampling_rate:0}", 49},
      {"{recent_time:0,div:1000,sampling_rate:100}", 49},
      {"{recent_time:1000,div:50,sampling_rate:100}", 49},  // less than one sample a label
  };
  for (const Case& c : cases) {
    widget_set_prop_str(x, "time", c.time);
    darray_clear(AXIS(x)->data);
    EXPECT_EQ(axis_time_data_generator(x, c.last_index, 0, 49, 0, 1, AXIS(x)->data, x),
              RET_BAD_PARAMS)
        << c.time;
    EXPECT_EQ(AXIS(x)->data->size, 0u) << c.time;
  }
}

// The generator labels only the window it is given: a sweep said to start outside it leaves the
// window one run, labelled as in TimeLabelsFallOnWholeDivisions; a sweep starting just past the
// newest sample puts all 50 on the previous sweep, the same positions. A window outside the
// series gets no labels.
TEST_F(AxisTest, TimeLabelsStayWithinTheWindowShown) {
  widget_set_prop_str(x, "time", "{recent_time:1000,recent_ms:0,div:1000,sampling_rate:100}");
  widget_set_prop_str(x, "time:format", "mm:ss");
  const struct {
    uint32_t first, last_visible, period_start;
    ret_t ret;
    size_t labels;
  } cases[] = {
      {0, 49, 4294962130u, RET_OK, 5},  // a period start wrapped below zero
      {0, 49, 60, RET_OK, 5},
      {0, 49, 50, RET_OK, 5},
      {50, 49, 50, RET_BAD_PARAMS, 0},  // an empty window
      {0, 60, 0, RET_BAD_PARAMS, 0},    // newer than the newest sample
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last_visible << " from "
                                    << c.period_start);
    darray_t* d = AXIS(x)->data;
    darray_clear(d);
    EXPECT_EQ(axis_time_data_generator(x, 49, c.first, c.last_visible, c.period_start, 2.0f, d,
                                       x),
              c.ret);
    ASSERT_EQ(d->size, c.labels);
    if (c.labels == 0) continue;
    EXPECT_EQ(values(x), (std::vector<float>{18, 38, 58, 78, 98}));
    EXPECT_EQ(texts(x), (std::vector<std::string>{"16:36", "16:37", "16:38", "16:39", "16:40"}));
  }
}

TEST_F(AxisTest, TimeLabelThatCannotBeAllocatedStopsTheGenerator) {
  widget_set_prop_str(x, "time", "{recent_time:1000,div:1000,sampling_rate:100}");
  widget_set_prop_str(x, "time:format", "ss");
  ret_t ret;
  {
    FailingAllocs failing;
    ret = axis_time_data_generator(x, 49, 0, 49, 0, 1, AXIS(x)->data, x);
  }
  EXPECT_EQ(ret, RET_OOM);
  EXPECT_EQ(AXIS(x)->data->size, 0u);
}

TEST_F(AxisTest, TimeFormatNeverSetIsHoursMinutesSeconds) {
  char buf[32];
  axis_format_time(x, buf, sizeof(buf), 3 * 3600 + 25 * 60 + 7);
  EXPECT_STREQ(buf, "03:25:07");
  widget_set_prop_str(x, "time:format", "");
  axis_format_time(x, buf, sizeof(buf), 100);
  EXPECT_STREQ(buf, "");
}

TEST_F(AxisTest, RebuildWithoutASeriesIsRetriedAtTheNextPaint) {
  widget_set_prop_str(x, "axis_type", "time");
  axis_invalidate_data(x);
  ASSERT_EQ(widget_get_vtable(x)->on_paint_begin(x, NULL), RET_BAD_PARAMS);
  EXPECT_EQ(AXIS(x)->data_gen, axis_time_data_generator);  // installed on the way
  EXPECT_TRUE(AXIS(x)->need_update_data);
  EXPECT_EQ(axis_get_series(x), nullptr);
}

// The time axis spaces the samples of a series: one sample gives no labels and that is final
// (the flag is cleared); with 50 samples a label every 10 falls on whole seconds.
TEST_F(AxisTest, TimeAxisLabelsTheBoundSeries) {
  widget_set_prop_str(x, "axis_type", "time");
  widget_set_prop_str(x, "time", "{recent_time:1000,div:1000,sampling_rate:100}");
  widget_set_prop_str(x, "time:format", "mm:ss");
  axis_set_range(x, 0, 49);
  AXIS(x)->draw = rect_init(0, 0, 99, 1);  // step 2
  axis_set_range(y, 0, 100);
  widget_t* s = line_series_create(chart, 0, 0, 300, 240);
  widget_set_prop_int(s, "value_animation", 0);
  widget_set_prop_int(s, "capacity", 50);
  EXPECT_EQ(axis_get_series(x), s);
  float one = 5;
  series_push(s, &one, 1);
  axis_invalidate_data(x);
  EXPECT_EQ(widget_get_vtable(x)->on_paint_begin(x, NULL), RET_OK);
  EXPECT_EQ(AXIS(x)->data->size, 0u);
  EXPECT_FALSE(AXIS(x)->need_update_data);

  std::vector<float> more(49, 5.0f);
  series_push(s, more.data(), 49);
  axis_invalidate_data(x);
  EXPECT_EQ(widget_get_vtable(x)->on_paint_begin(x, NULL), RET_OK);
  EXPECT_EQ(texts(x), (std::vector<std::string>{"16:36", "16:37", "16:38", "16:39", "16:40"}));
  EXPECT_EQ(values(x), (std::vector<float>{18, 38, 58, 78, 98}));
}

}  // namespace
