// The series base: front ends, FIFO binding, common properties and tooltip text.
#include "chart/series.h"

#include <cstdlib>
#include <ctime>
#include <string>

#include "chart/line_series.h"
#include "core/object_default.h"
#include "core/platform.h"
#include "tests/chart/support/series_fixture.h"

namespace {

class SeriesBaseTest : public SeriesTest {
 protected:
  void SetUp() override {
    SeriesTest::SetUp();
    series = line_series_create(chart, 0, 0, W, H);
    ASSERT_NE(series, nullptr);
    widget_set_prop_int(series, "value_animation", 0);
  }
  widget_t* series = NULL;
};

TEST_F(SeriesBaseTest, FrontEndsRefuseOtherWidgetsAndEmptyWrites) {
  float v = 1;
  EXPECT_EQ(series_count(chart), 0u);
  EXPECT_EQ(series_push(chart, &v, 1), RET_BAD_PARAMS);
  EXPECT_EQ(series_get(chart, 0), nullptr);
  EXPECT_EQ(series_index_of_point(chart, 0, 0, true), -1);
  EXPECT_FALSE(series_is_point_in(chart, 0, 0, true));

  event_log_t log;
  series_fifo_t* fifo = (series_fifo_t*)widget_get_prop_pointer(series, "fifo");
  emitter_on(&fifo->object.emitter, EVT_SERIES_FIFO_WILL_PUSH, event_log_handler, &log);
  EXPECT_EQ(series_push(series, &v, 0), RET_BAD_PARAMS);
  EXPECT_EQ(series_push(series, NULL, 1), RET_BAD_PARAMS);
  EXPECT_TRUE(log.types.empty());
  EXPECT_EQ(series_push(series, &v, 1), RET_OK);
  EXPECT_EQ(log.types.size(), 1u);
  EXPECT_EQ(series_count(series), 1u);

  // The pop no table holds takes all units when asked for none.
  float more[] = {2, 3};
  series_push(series, more, 2);
  EXPECT_EQ(series_pop(series, 1), RET_OK);
  EXPECT_EQ(values(series), (std::vector<float>{2, 3}));
  EXPECT_EQ(series_pop(series, 0), RET_OK);
  EXPECT_EQ(series_count(series), 0u);
}

TEST_F(SeriesBaseTest, DisplayModeAndCapacityProperties) {
  const struct {
    const char* name;  // NULL: the number 1
    int32_t expected;
  } modes[] = {{"cover", 2}, {"sweep", 0}, {NULL, 1}, {"push", 1}};
  for (const auto& m : modes) {
    value_t v;
    if (m.name != NULL) {
      value_set_str(&v, m.name);
    } else {
      value_set_int(&v, 1);
    }
    EXPECT_EQ(widget_set_prop(series, "display_mode", &v), RET_OK);
    EXPECT_EQ(widget_get_prop_int(series, "display_mode", -1), m.expected) << m.name;
  }

  push(series, {1, 2, 3});
  // A refused capacity is reported, not kept as a custom property.
  EXPECT_EQ(widget_set_prop_int(series, "capacity", 0), RET_BAD_PARAMS);
  EXPECT_EQ(series_count(series), 3u);
  EXPECT_EQ(widget_get_prop_int(series, "capacity", -1), 10);
  EXPECT_EQ(widget_set_prop_int(series, "capacity", 20), RET_OK);
  EXPECT_EQ(series_count(series), 0u);
  EXPECT_EQ(widget_get_prop_int(series, "capacity", -1), 20);

  value_t v;
  EXPECT_EQ(widget_set_prop_float(series, "clip_range", 2.5f), RET_OK);
  EXPECT_EQ(((series_t*)series)->clip_range, 2.5f);
  EXPECT_NE(series_get_prop_base(series, "clip_range", &v), RET_OK);
  EXPECT_EQ(series_set_prop_base(series, NULL, &v), RET_BAD_PARAMS);
}

TEST_F(SeriesBaseTest, AxesDefaultToTheFirstSiblingsOfTheirKind) {
  EXPECT_EQ(widget_get_prop_pointer(series, "series_axis_obj"), nullptr);
  widget_t* x1 = make_x_axis(0, 9, 10, 100, 91);
  widget_t* x2 = make_x_axis(0, 9, 10, 100, 91);
  widget_t* y1 = make_y_axis(0, 10, 10, 0, 101);
  widget_set_name(x2, "time");
  EXPECT_EQ(widget_get_prop_pointer(series, "series_axis_obj"), x1);
  EXPECT_EQ(widget_get_prop_pointer(series, "value_axis_obj"), y1);
  EXPECT_TRUE(series_is_value_axis_y(series));
  EXPECT_FLOAT_EQ(series_get_step(series), 10);
  widget_set_prop_str(series, "series_axis", "time");
  EXPECT_EQ(widget_get_prop_pointer(series, "series_axis_obj"), x2);
  EXPECT_STREQ(widget_get_prop_str(series, "series_axis", NULL), "time");
  // A value axis named after an x axis makes the series horizontal.
  widget_set_prop_str(series, "value_axis", "time");
  EXPECT_FALSE(series_is_value_axis_y(series));
}

TEST_F(SeriesBaseTest, TooltipTextIsTheValueAfterTheTitle) {
  push(series, {3.5f});
  wstr_t text;
  wstr_init(&text, 0);
  ASSERT_EQ(series_get_tooltip_text(series, 0, &text), RET_OK);
  EXPECT_EQ(std::u16string((char16_t*)text.str, text.size), u"3.500000");
  series_set_title(series, "temp");
  ASSERT_EQ(series_get_tooltip_text(series, 0, &text), RET_OK);
  EXPECT_EQ(std::u16string((char16_t*)text.str, text.size), u"temp: 3.500000");
  EXPECT_EQ(series_get_tooltip_text(series, 1, &text), RET_NOT_FOUND);
  wstr_reset(&text);
}

TEST_F(SeriesBaseTest, SettingAFifoKeepsOneReferenceAndOneSetOfHandlers) {
  series_fifo_t* fifo = series_fifo_default_create(5, sizeof(float));
  value_t v;
  value_set_object(&v, VE_OBJECT(fifo));
  ASSERT_EQ(widget_set_prop(series, "fifo", &v), RET_OK);
  ASSERT_EQ(widget_set_prop(series, "fifo", &v), RET_OK);
  EXPECT_EQ(fifo->object.ref_count, 2);
  EXPECT_EQ(emitter_size(&fifo->object.emitter), 3u);
  EXPECT_EQ(widget_get_prop_int(series, "capacity", 0), 5);

  // Replacing it drops the series' reference and its handlers.
  series_fifo_t* other = series_fifo_default_create(7, sizeof(float));
  ASSERT_EQ(series_attach_fifo(series, other), RET_OK);
  EXPECT_EQ(fifo->object.ref_count, 1);
  EXPECT_EQ(emitter_size(&fifo->object.emitter), 0u);

  // Only FIFOs can be attached.
  ve_object_t* not_fifo = object_default_create();
  value_set_object(&v, not_fifo);
  EXPECT_EQ(widget_set_prop(series, "fifo", &v), RET_BAD_PARAMS);
  EXPECT_EQ(not_fifo->ref_count, 1);
  ve_object_unref(not_fifo);
  ve_object_unref(VE_OBJECT(fifo));
}

// A series in cover mode on a time axis of 50 positions 2 pixels apart: a sample every 100 ms,
// a label every second, the newest sample taken at 1000 s (00:16:40).
class BufferSwapTest : public SeriesTest {
 protected:
  void SetUp() override {
    SeriesTest::SetUp();
    setenv("TZ", "UTC0", 1);  // time labels are local time
    tzset();
    platform_prepare();  // the time formats' local-time hooks
    x = make_x_axis(0, 49, 0, 100, 99);
    widget_set_prop_str(x, "axis_type", "time");
    widget_set_prop_str(x, "time", "{recent_time:1000,recent_ms:0,div:1000,sampling_rate:100}");
    widget_set_prop_str(x, "time:format", "mm:ss");
    make_y_axis(0, 10, 0, 0, 101);
  }
  widget_t* cover_series() {
    widget_t* s = line_series_create(chart, 0, 0, W, H);
    widget_set_prop_int(s, "value_animation", 0);
    widget_set_prop_str(s, "display_mode", "cover");
    widget_set_prop_int(s, "capacity", (int32_t)CAPACITY);
    return s;
  }
  std::vector<float> label_values() {
    std::vector<float> out;
    darray_t* d = AXIS(x)->data;
    for (uint32_t i = 0; i < d->size; i++) out.push_back(((axis_data_t*)d->elms[i])->value);
    return out;
  }
  std::vector<std::string> label_texts() {
    std::vector<std::string> out;
    darray_t* d = AXIS(x)->data;
    for (uint32_t i = 0; i < d->size; i++) {
      const wstr_t* t = &((axis_data_t*)d->elms[i])->text;
      out.push_back(std::string(t->str, t->str + t->size));
    }
    return out;
  }

  static const uint32_t CAPACITY = 300;
  widget_t* x = NULL;
};

// The global view hands a series a summary on a wide axis, with a period and an offset of its
// own; the real-time view gives the live buffer back, then narrows the axis to 50 positions.
// Whatever period was left over, the series then shows and labels the live buffer as a fresh
// series pushed the same samples would:
// - 30 samples (997.1 .. 1000 s) fit the axis as one run: 998, 999 and 1000 s at positions 9,
//   19 and 29;
// - of 120, the current sweep is the newest 120 mod 50 = 20 (samples 100 .. 119, 998.1 .. 1000 s)
//   from the axis start, with 999 and 1000 s at positions 9 and 19; the previous sweep's samples
//   70 .. 99 (995.1 .. 998 s) follow at 20 .. 49, with 996, 997 and 998 s at 29, 39 and 49.
TEST_F(BufferSwapTest, ASwappedInBufferIsShownAndLabelledAsByAFreshSeries) {
  const std::vector<float> fits_values = {18, 38, 58};
  const std::vector<std::string> fits_texts = {"16:38", "16:39", "16:40"};
  const std::vector<float> sweeps_values = {18, 38, 58, 78, 98};
  const std::vector<std::string> sweeps_texts = {"16:39", "16:40", "16:36", "16:37", "16:38"};
  const struct {
    uint32_t live;      // samples in the buffer swapped in
    uint32_t leftover;  // the period the summary left: 0, below, equal to, above live
    uint32_t first, period_start;
    const std::vector<float>& values;
    const std::vector<std::string>& texts;
  } cases[] = {
      {30, 0, 0, 0, fits_values, fits_texts},
      {30, 10, 0, 0, fits_values, fits_texts},
      {30, 30, 0, 0, fits_values, fits_texts},
      {30, 170, 0, 0, fits_values, fits_texts},
      {120, 0, 70, 100, sweeps_values, sweeps_texts},
      {120, 30, 70, 100, sweeps_values, sweeps_texts},
      {120, 120, 70, 100, sweeps_values, sweeps_texts},
      {120, 170, 70, 100, sweeps_values, sweeps_texts},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.live << " live, " << c.leftover << " left over");
    std::vector<float> samples(c.live);
    for (uint32_t i = 0; i < c.live; i++) samples[i] = (float)(i % 10);

    // The fresh series: its count of labels is the one to keep.
    widget_t* fresh = cover_series();
    push(fresh, samples);
    paint();
    size_t fresh_labels = label_values().size();
    widget_destroy(fresh);
    run_idles();

    widget_t* s = cover_series();
    axis_set_range(x, 0, 199);
    push(s, std::vector<float>(CAPACITY, 5.0f));
    ASSERT_EQ(widget_set_prop_int(s, "offset", 40), RET_OK);
    ASSERT_EQ(widget_set_prop_int(s, "new_period", (int32_t)c.leftover), RET_OK);
    series_fifo_t* live = series_fifo_default_create(CAPACITY, sizeof(float));
    series_fifo_push(live, samples.data(), c.live);
    ASSERT_EQ(series_set_fifo(s, live), RET_OK);
    ve_object_unref(VE_OBJECT(live));
    axis_set_range(x, 0, 49);
    paint();

    uint32_t first = 0, last = 0, period_start = 0;
    ASSERT_EQ(series_get_visible_range(s, &first, &last, &period_start), RET_OK);
    EXPECT_EQ(last, c.live - 1);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(period_start, c.period_start);
    EXPECT_EQ(label_values(), c.values);
    EXPECT_EQ(label_texts(), c.texts);
    EXPECT_EQ(label_values().size(), fresh_labels);
    widget_destroy(s);
    run_idles();
  }
}

}  // namespace
