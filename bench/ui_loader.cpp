// Loading and building a 300-widget UI description from XML and from the binary form, against
// the XML parser alone on the same text and the binary walk without widgets.
#include <benchmark/benchmark.h>

#include "bench/support/bench_xml.h"
#include <cstring>
#include <string>

#include "core/log.h"
#include "framework/ui_loader/ui_loader.h"
#include "framework/widget/widget_factory.h"

namespace {

// One window plus 75 rows of a view, a label and two buttons gives 1 + 75 × 4 = 301 widgets.
const int32_t ROWS = 75;  // a window, 75 rows of a view, a label and two buttons: 301 widgets

// Every registered type builds this plain widget, so the timing covers loading and creation rather
// than any widget's own setup.
widget_t* create_plain(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return widget_create(parent, widget_base_vt(), x, y, w, h);
}

// The factory is created and set once per process; later calls return at once.
void ensure_factory() {
  if (widget_factory() != NULL) return;
  widget_factory_t* f = widget_factory_create();
  widget_factory_set(f);
  for (const char* type : {"window", "view", "label", "button"}) {
    widget_factory_register(f, type, create_plain);
  }
}

// The text is built once and cached. Each row is a view 30 high at y = i × 30, holding a label
// with non-ASCII UTF-8 text and two buttons.
const std::string& xml_form() {
  static std::string text;
  if (!text.empty()) return text;
  text = "<window name=\"main\" w=\"800\" h=\"480\">\n";
  for (int32_t i = 0; i < ROWS; i++) {
    std::string n = std::to_string(i);
    text += " <view name=\"row" + n + "\" x=\"0\" y=\"" + std::to_string(i * 30) +
            "\" w=\"100%\" h=\"30\" children_layout=\"default(r=1,c=3)\">\n";
    text += "  <label name=\"title" + n + "\" text=\"温度通道 " + n + "\"/>\n";
    text += "  <button name=\"apply" + n + "\" text=\"Apply\" repeat=\"0\"/>\n";
    text += "  <button name=\"reset" + n + "\" tr_text=\"Reset\"/>\n";
    text += " </view>\n";
  }
  text += "</window>\n";
  return text;
}

// Record layout: the type name zero-padded to 32 bytes (at most 31 characters kept), then x, y, w
// and h as 4-byte little-endian values (800 becomes 0x20 0x03 0 0), then name and value pairs each
// ending in a zero byte, then a zero ending the pairs.
void put_widget(std::string* out, const char* type, int32_t x, int32_t y, int32_t w, int32_t h,
                std::initializer_list<std::pair<std::string, std::string>> props) {
  char name[32] = {0};
  strncpy(name, type, 31);
  out->append(name, 32);
  for (int32_t v : {x, y, w, h}) {
    for (int b = 0; b < 4; b++) out->push_back((char)((uint32_t)v >> (8 * b)));
  }
  for (const auto& p : props) {
    out->append(p.first);
    out->push_back('\0');
    out->append(p.second);
    out->push_back('\0');
  }
  out->push_back('\0');
}

const std::string& binary_form() {
  static std::string data;
  if (!data.empty()) return data;
  // Four fixed bytes come ahead of the first widget record.
  data = std::string("\x12\x12\x22\x11", 4);
  put_widget(&data, "window", 0, 0, 800, 480, {{"name", "main"}});
  for (int32_t i = 0; i < ROWS; i++) {
    std::string n = std::to_string(i);
    put_widget(&data, "view", 0, i * 30, 0, 30,
               {{"name", "row" + n}, {"self_layout", "default(x=0,y=" + std::to_string(i * 30) +
                                                      ",w=100%,h=30)"},
                {"children_layout", "default(r=1,c=3)"}});
    put_widget(&data, "label", 0, 0, 0, 0, {{"name", "title" + n}, {"text", "温度通道 " + n}});
    // After each record, the zeros follow the pattern of one zero per leaf widget, an extra one
    // after the reset button at the end of each row, and a final one at the end of the data.
    data.push_back('\0');
    put_widget(&data, "button", 0, 0, 0, 0, {{"name", "apply" + n}, {"text", "Apply"}, {"repeat", "0"}});
    data.push_back('\0');
    put_widget(&data, "button", 0, 0, 0, 0, {{"name", "reset" + n}, {"tr_text", "Reset"}});
    data.push_back('\0');
    data.push_back('\0');
  }
  data.push_back('\0');
  return data;
}

void build(benchmark::State& state, ui_loader_t* loader, const std::string& data) {
  log_set_level(LOG_LEVEL_ERROR);
  ensure_factory();
  int32_t widgets = 0;
  for (auto _ : state) {
    ui_builder_t* b = ui_builder_default_create("bench");
    // A fresh builder is used each round. Its root outlives the builder, which is destroyed before
    // the count.
    ui_loader_load(loader, (const uint8_t*)data.data(), (uint32_t)data.size(), b);
    widget_t* root = b->root;
    ui_builder_destroy(b);
    // Counting and destroying the tree are paused, so only loading and building is timed.
    state.PauseTiming();
    // This assumes each child of the root is a view with three children: 75 children give 1 + 75 ×
    // 4 = 301.
    widgets = 1 + widget_count_children(root) * 4;
    widget_destroy(root);
    state.ResumeTiming();
  }
  state.counters["widgets"] = widgets;
}

void BM_UiBuildXml300(benchmark::State& state) {
  build(state, ui_loader_xml(), xml_form());
}
BENCHMARK(BM_UiBuildXml300)->Unit(benchmark::kMillisecond);

void BM_UiBuildBinary300(benchmark::State& state) {
  build(state, ui_loader_binary(), binary_form());
}
BENCHMARK(BM_UiBuildBinary300)->Unit(benchmark::kMillisecond);

void BM_XmlParseOnly300Baseline(benchmark::State& state) {
  const std::string& text = xml_form();
  bench_xml_parse_only(state, text);
}
BENCHMARK(BM_XmlParseOnly300Baseline)->Unit(benchmark::kMillisecond);

ret_t nop_start(ui_builder_t* b, const widget_desc_t*) {
  // b->widget gets a non-NULL value, the builder itself; none of these callbacks uses it as a
  // widget.
  b->widget = (widget_t*)b;
  return RET_OK;
}
ret_t nop_prop(ui_builder_t*, const char*, const char*) {
  return RET_OK;
}
ret_t nop(ui_builder_t*) {
  return RET_OK;
}

void BM_UiBinaryWalkOnly300Baseline(benchmark::State& state) {
  const std::string& data = binary_form();
  for (auto _ : state) {
    // The builder is zeroed each round, so any callback not set here stays NULL, and only the
    // binary walk is timed.
    ui_builder_t b = {};
    b.on_widget_start = nop_start;
    b.on_widget_prop = nop_prop;
    b.on_widget_prop_end = nop;
    b.on_widget_end = nop;
    ui_loader_load(ui_loader_binary(), (const uint8_t*)data.data(), (uint32_t)data.size(), &b);
  }
}
BENCHMARK(BM_UiBinaryWalkOnly300Baseline)->Unit(benchmark::kMillisecond);

}  // namespace
