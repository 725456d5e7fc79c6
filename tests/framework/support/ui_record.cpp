/*
 * Records each ui_builder callback as a line of text in a vector owned by the caller, and writes
 * widget records in the binary UI layout for loader tests. ui_record_builder_init fills the
 * builder's callbacks. rec() relies on the builder being the first member of ui_record_builder_t.
 * depth counts open widgets, so the current widget is cleared only when the outermost one ends.
 */
#include "ui_record.h"

#include <cstring>

namespace {

ui_record_builder_t* rec(ui_builder_t* b) {
  return (ui_record_builder_t*)b;
}

ret_t on_widget_start(ui_builder_t* b, const widget_desc_t* d) {
  ui_record_builder_t* r = rec(b);
  r->calls->push_back(std::string("start ") + d->type + " " + std::to_string(d->x) + "," +
                      std::to_string(d->y) + "," + std::to_string(d->w) + "," +
                      std::to_string(d->h));
  r->depth++;
  b->widget = (widget_t*)r;  // something current; the loaders only test for NULL
  return RET_OK;
}

ret_t on_widget_prop(ui_builder_t* b, const char* name, const char* value) {
  rec(b)->calls->push_back(std::string(name) + "=" + value);
  return RET_OK;
}

ret_t on_widget_prop_end(ui_builder_t* b) {
  rec(b)->calls->push_back("props end");
  return RET_OK;
}

ret_t on_widget_end(ui_builder_t* b) {
  ui_record_builder_t* r = rec(b);
  r->calls->push_back("end");
  if (--r->depth == 0) b->widget = NULL;
  return RET_OK;
}

ret_t on_end(ui_builder_t* b) {
  rec(b)->calls->push_back("done");
  return RET_OK;
}

void put_i32(std::string* out, int32_t v) {
  // Writes the value lowest byte first, whatever the host's byte order. For example, 1 becomes the
  // bytes 01 00 00 00.
  for (int i = 0; i < 4; i++) out->push_back((char)((uint32_t)v >> (8 * i)));
}

}  // namespace

void ui_record_builder_init(ui_record_builder_t* r, std::vector<std::string>* calls) {
  memset(&r->builder, 0, sizeof(r->builder));
  r->builder.on_widget_start = on_widget_start;
  r->builder.on_widget_prop = on_widget_prop;
  r->builder.on_widget_prop_end = on_widget_prop_end;
  r->builder.on_widget_end = on_widget_end;
  r->builder.on_end = on_end;
  r->calls = calls;
  r->depth = 0;
}

void ui_binary_widget(std::string* out, const char* type, int32_t x, int32_t y, int32_t w,
                      int32_t h, const std::vector<std::pair<std::string, std::string>>& props) {
  // The type name fills a fixed 32-byte field padded with zeros. A longer name is cut to 31 bytes,
  // so at least one zero byte remains.
  char name[32] = {0};
  strncpy(name, type, 31);
  out->append(name, 32);
  put_i32(out, x);
  put_i32(out, y);
  put_i32(out, w);
  put_i32(out, h);
  for (const auto& p : props) {
    out->append(p.first);
    // Each property is written as its name and then its value, each ended by a zero byte.
    out->push_back('\0');
    out->append(p.second);
    out->push_back('\0');
  }
  out->push_back('\0');
}

std::string ui_binary_magic(void) {
  return std::string("\x12\x12\x22\x11", 4);
}
