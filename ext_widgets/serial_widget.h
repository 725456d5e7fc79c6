#pragma once
// The serial widget: invisible; owns a serial-port stream so that a description and its
// scripts can talk to a device: received bytes raise a data event (344) on the widget, whose
// handlers read "istream" and answer through "ostream".
#include "core/event_source.h"
#include "framework/widget/widget.h"
#include "io/stream.h"

typedef struct _serial_widget_t {
  widget_t widget;
  char* device;
  uint32_t baudrate;
  uint32_t bytesize;
  uint32_t parity;
  uint32_t stopbits;
  uint32_t flowcontrol;
  ve_istream_t* istream;    // borrowed from iostream
  ve_ostream_t* ostream;    // borrowed from iostream
  ve_iostream_t* iostream;  // one reference owned
  uint32_t check_interval;  // ms between polls when the stream has no descriptor
  uint32_t idle_id;         // the pending open
  uint32_t timer_id;        // the poll timer
  event_source_t* event_source;  // the descriptor watch, one reference owned
} serial_widget_t;

widget_t* serial_widget_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* serial_widget_cast(widget_t* widget);
const widget_vtable_t* serial_widget_get_widget_vtable(void);
// Each setter stores its value and schedules one (re)opening of the port in the next idle.
ret_t serial_widget_set_device(widget_t* widget, const char* device);
ret_t serial_widget_set_baudrate(widget_t* widget, uint32_t baudrate);
ret_t serial_widget_set_bytesize(widget_t* widget, uint32_t bytesize);
ret_t serial_widget_set_parity(widget_t* widget, uint32_t parity);
ret_t serial_widget_set_stopbits(widget_t* widget, uint32_t stopbits);
ret_t serial_widget_set_flowcontrol(widget_t* widget, uint32_t flowcontrol);
ret_t serial_widget_set_check_interval(widget_t* widget, uint32_t check_interval);
ret_t serial_widget_close(widget_t* widget);
