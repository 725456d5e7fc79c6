// The serial widget. Property changes reopen the port once, from an idle, with all the
// settings made meanwhile. Only a character device is opened: a name that leads to a file, a
// folder or a pipe is refused before anything is opened. A port that breaks or vanishes closes
// the widget until a property is set again.
#include "ext_widgets/serial_widget.h"

#include <poll.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>

#include "core/event_source_fd.h"
#include "core/idle.h"
#include "core/idle_info.h"
#include "core/log.h"
#include "core/main_loop.h"
#include "core/mem.h"
#include "core/timer.h"
#include "core/timer_info.h"
#include "core/utils.h"
#include "core/value.h"
#include "io/stream_serial.h"

namespace {

// Defaults that serial_widget_create stores. Parity and flowcontrol get no default here.
const uint32_t DEFAULT_BAUDRATE = 115200;
const uint32_t DEFAULT_BYTESIZE = 8;
// Milliseconds between check_data polls. The polls run only when watch could not set up a watch on
// the descriptor.
const uint32_t DEFAULT_CHECK_INTERVAL = 100;
// The longest a poll may hold the UI thread waiting for data.
const uint32_t WAIT_MS = 10;

serial_widget_t* serial_of(widget_t* widget) {
  return (serial_widget_t*)serial_widget_cast(widget);
}

// A port name is a path as given, or a bare name in /dev: the same rule the port layer opens by.
bool is_character_device(const char* device) {
  char path[PATH_MAX];
  // snprintf returns the length it needed. For example, "ttyUSB0" has no slash and becomes
  // "/dev/ttyUSB0", while "/dev/ttyS1" is used as given.
  int n = strchr(device, '/') != NULL ? snprintf(path, sizeof(path), "%s", device)
                                      : snprintf(path, sizeof(path), "/dev/%s", device);
  struct stat st;
  // A result at or past sizeof(path) means the text was cut. Such a name is refused instead of
  // being looked up in its shortened form.
  return n > 0 && (size_t)n < sizeof(path) && stat(path, &st) == 0 && S_ISCHR(st.st_mode);
}

// A port whose far end went away (a pty master closed, a USB adapter pulled) keeps reporting
// itself readable; it counts as broken even when nobody read from it.
bool hung_up(serial_widget_t* s) {
  // An fd of -1 means the stream exposes no descriptor. Such a stream is never judged hung up
  // here.
  int32_t fd = ve_object_get_prop_int(VE_OBJECT(s->iostream), "fd", -1);
  if (fd < 0) return false;
  struct pollfd p = {fd, POLLIN, 0};
  // A zero timeout only samples the current state. POLLHUP, POLLERR and POLLNVAL are reported
  // whatever was asked for, so asking for POLLIN alone is enough.
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Handlers of the data event run first, so they read before the stream's health is checked. The
// answer tells the caller whether to keep watching (RET_OK) or to close (RET_FAIL). If a handler
// closed the widget, iostream is NULL and the answer is RET_FAIL.
ret_t on_data(serial_widget_t* s) {
  widget_dispatch_simple_event(&s->widget, EVT_DATA);
  if (s->iostream != NULL && ve_object_get_prop_bool(VE_OBJECT(s->iostream), "is_ok", false) &&
      !hung_up(s)) {
    return RET_OK;
  }
  log_debug("stream broken\n");
  return RET_FAIL;
}

// On a broken stream the widget is closed, and RET_REMOVE stops further calls from this source.
ret_t on_fd_event(event_source_t* source) {
  widget_t* widget = WIDGET(EVENT_SOURCE_FD(source)->ctx);
  if (on_data(serial_of(widget)) == RET_OK) return RET_OK;
  serial_widget_close(widget);
  return RET_REMOVE;
}

// Each tick waits up to WAIT_MS for bytes, and a timeout only means nothing arrived, so the timer
// repeats. A failed wait, a missing stream or a broken stream after dispatch ends the timer and
// closes the port.
ret_t check_data(const timer_info_t* timer) {
  widget_t* widget = WIDGET(timer->ctx);
  serial_widget_t* s = serial_of(widget);
  ret_t ret = s->iostream != NULL ? ve_iostream_serial_wait_for_data(VE_OBJECT(s->iostream), WAIT_MS)
                                  : RET_FAIL;
  if (ret == RET_TIMEOUT) return RET_REPEAT;
  if (ret == RET_OK && on_data(s) == RET_OK) return RET_REPEAT;
  s->timer_id = 0;  // this timer ends by its answer
  serial_widget_close(widget);
  return RET_REMOVE;
}

// Prefers a main-loop watch on the stream's descriptor, so data is handled as it arrives. If there
// is no descriptor, or the source cannot be created or registered, it polls every check_interval
// ms through check_data instead. At most one of event_source and timer_id is set on return.
void watch(serial_widget_t* s) {
  widget_t* widget = &s->widget;
  int32_t fd = ve_object_get_prop_int(VE_OBJECT(s->iostream), "fd", -1);
  if (fd >= 0) {
    s->event_source = event_source_fd_create(fd, on_fd_event, widget);
    if (s->event_source != NULL &&
        main_loop_add_event_source(main_loop(), s->event_source) == RET_OK) {
      return;
    }
    // The source did not register, so the reference taken when it was created is dropped before
    // the timer takes over.
    if (s->event_source != NULL) ve_object_unref(VE_OBJECT(s->event_source));
    s->event_source = NULL;
  }
  s->timer_id = widget_add_timer(widget, check_data, s->check_interval);
}

// Performs the (re)open that schedule_open asked for. Every exit answers RET_REMOVE, so one
// scheduling gives one attempt. A failed attempt leaves the widget closed until a setter schedules
// another.
ret_t open_idle(const idle_info_t* idle) {
  widget_t* widget = WIDGET(idle->ctx);
  serial_widget_t* s = serial_of(widget);
  s->idle_id = 0;  // this idle ends by its answer
  // idle_id is already 0, so this close leaves the running idle alone and only tears down the
  // previous stream, timer and watch. Settings stored since then therefore apply to a fresh
  // stream.
  serial_widget_close(widget);
  if (s->device == NULL) return RET_REMOVE;
  if (!is_character_device(s->device)) {
    log_warn("serial: %s is not a character device\n", s->device);
    return RET_REMOVE;
  }
  ve_object_t* iostream = ve_iostream_serial_create(s->device);
  if (iostream == NULL) {
    log_warn("serial: can't open %s\n", s->device);
    return RET_REMOVE;
  }
  s->iostream = VE_IOSTREAM(iostream);
  // The open and then the configuration use the values that the setters hold when this idle runs,
  // not the values held when it was scheduled.
  ve_iostream_serial_config(iostream, (int32_t)s->baudrate, (int32_t)s->bytesize,
                            (int32_t)s->parity, (int32_t)s->stopbits, (int32_t)s->flowcontrol);
  // Both halves are borrowed from iostream, and serial_widget_close clears them together with it.
  s->istream = ve_iostream_get_istream(s->iostream);
  s->ostream = ve_iostream_get_ostream(s->iostream);
  watch(s);
  log_debug("open serial %s ok\n", s->device);
  return RET_REMOVE;
}

// Coalesces changes. While an open is pending, further setter calls only store their values, and
// that one idle picks them all up. With no device nothing is scheduled, and whatever is open stays
// open.
ret_t schedule_open(serial_widget_t* s) {
  if (s->idle_id == 0 && s->device != NULL) {
    s->idle_id = widget_add_idle(&s->widget, open_idle);
  }
  return RET_OK;
}

template <typename T>
ret_t store_and_reopen(widget_t* widget, T serial_widget_t::*field, T value) {
  serial_widget_t* s = serial_of(widget);
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  s->*field = value;
  return schedule_open(s);
}

typedef int32_t (*from_str_t)(const char* word);
typedef ret_t (*setter_t)(widget_t* widget, uint32_t value);

// Has one row per numeric property and is read by both get_prop and set_prop. get_prop reads the
// field directly, while set_prop goes through the setter so that the change schedules a reopen.
const struct {
  const char* name;
  uint32_t serial_widget_t::*field;
  setter_t set;
  from_str_t from_str;  // the text forms a setting also takes; NULL for numbers only
} s_settings[] = {
    {"baudrate", &serial_widget_t::baudrate, serial_widget_set_baudrate, NULL},
    {"bytesize", &serial_widget_t::bytesize, serial_widget_set_bytesize,
     serial_bytesize_from_str},
    {"parity", &serial_widget_t::parity, serial_widget_set_parity, serial_parity_from_str},
    {"stopbits", &serial_widget_t::stopbits, serial_widget_set_stopbits,
     serial_stopbits_from_str},
    {"flowcontrol", &serial_widget_t::flowcontrol, serial_widget_set_flowcontrol,
     serial_flowcontrol_from_str},
    {"check_interval", &serial_widget_t::check_interval, serial_widget_set_check_interval,
     NULL},
};

ret_t serial_widget_get_prop(widget_t* widget, const char* name, value_t* v) {
  serial_widget_t* s = serial_of(widget);
  return_value_if_fail(s != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  // device is handled apart from the table because it is a string and not a uint32 field.
  if (strcmp(name, "device") == 0) {
    value_set_str(v, s->device);
    return RET_OK;
  }
  for (const auto& setting : s_settings) {
    if (strcmp(name, setting.name) == 0) {
      value_set_uint32(v, s->*setting.field);
      return RET_OK;
    }
  }
  // These three are read-only: set_prop has no case for them and answers RET_NOT_FOUND.
  const struct {
    const char* name;
    void* stream;
  } streams[] = {{"istream", s->istream}, {"ostream", s->ostream}, {"iostream", s->iostream}};
  for (const auto& stream : streams) {
    if (strcmp(name, stream.name) != 0) continue;
    // While the port is closed the value stays empty.
    if (stream.stream != NULL) value_set_object(v, VE_OBJECT(stream.stream));
    return RET_OK;
  }
  return RET_NOT_FOUND;
}

ret_t serial_widget_set_prop(widget_t* widget, const char* name, const value_t* v) {
  return_value_if_fail(serial_of(widget) != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "device") == 0) return serial_widget_set_device(widget, value_str(v));
  for (const auto& setting : s_settings) {
    if (strcmp(name, setting.name) != 0) continue;
    // A string is converted by the row's from_str, and any other value by value_uint32. A string
    // given for baudrate or check_interval, which have no from_str, also goes through
    // value_uint32.
    if (setting.from_str != NULL && v->type == VALUE_TYPE_STRING) {
      return setting.set(widget, (uint32_t)setting.from_str(value_str(v)));
    }
    return setting.set(widget, value_uint32(v));
  }
  return RET_NOT_FOUND;
}

// Takes no part in input and answers RET_OK to every event.
ret_t serial_widget_on_event(widget_t*, event_t*) { return RET_OK; }

ret_t serial_widget_on_destroy(widget_t* widget) {
  serial_widget_t* s = serial_of(widget);
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  VE_FREE(s->device);
  return serial_widget_close(widget);
}

// check_interval is not listed, so it is neither cloned nor saved with the widget.
const char* const s_serial_widget_props[] = {"baudrate", "bytesize",    "parity",
                                             "stopbits", "flowcontrol", "device", NULL};

const widget_vtable_t s_serial_widget_vtable = {
    .size = sizeof(serial_widget_t),
    .type = "serial",
    .clone_props = s_serial_widget_props,
    .persistent_props = s_serial_widget_props,
    .parent = widget_base_vt(),
    .create = serial_widget_create,
    .get_prop = serial_widget_get_prop,
    .set_prop = serial_widget_set_prop,
    .on_paint_self = widget_paint_null,
    .on_event = serial_widget_on_event,
    .on_destroy = serial_widget_on_destroy,
};

}  // namespace

// Only fields with a default are set here. No port is opened until a device is set, because
// schedule_open needs one.
widget_t* serial_widget_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_serial_widget_vtable, x, y, w, h);
  serial_widget_t* s = serial_of(widget);
  return_value_if_fail(s != NULL, NULL);
  s->baudrate = DEFAULT_BAUDRATE;
  s->bytesize = DEFAULT_BYTESIZE;
  s->stopbits = SERIAL_STOPBITS_ONE;
  s->check_interval = DEFAULT_CHECK_INTERVAL;
  return widget;
}

widget_t* serial_widget_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_serial_widget_vtable) ? widget
                                                                                  : NULL;
}

const widget_vtable_t* serial_widget_get_widget_vtable(void) { return &s_serial_widget_vtable; }

// A NULL device frees the stored name, so schedule_open then schedules nothing.
ret_t serial_widget_set_device(widget_t* widget, const char* device) {
  serial_widget_t* s = serial_of(widget);
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  if (device != NULL) {
    s->device = ve_str_copy(s->device, device);
  } else {
    VE_FREE(s->device);
  }
  return schedule_open(s);
}

ret_t serial_widget_set_baudrate(widget_t* widget, uint32_t baudrate) {
  return store_and_reopen(widget, &serial_widget_t::baudrate, baudrate);
}
ret_t serial_widget_set_bytesize(widget_t* widget, uint32_t bytesize) {
  return store_and_reopen(widget, &serial_widget_t::bytesize, bytesize);
}
ret_t serial_widget_set_parity(widget_t* widget, uint32_t parity) {
  return store_and_reopen(widget, &serial_widget_t::parity, parity);
}
ret_t serial_widget_set_stopbits(widget_t* widget, uint32_t stopbits) {
  return store_and_reopen(widget, &serial_widget_t::stopbits, stopbits);
}
ret_t serial_widget_set_flowcontrol(widget_t* widget, uint32_t flowcontrol) {
  return store_and_reopen(widget, &serial_widget_t::flowcontrol, flowcontrol);
}
ret_t serial_widget_set_check_interval(widget_t* widget, uint32_t check_interval) {
  return store_and_reopen(widget, &serial_widget_t::check_interval, check_interval);
}

// Each release is followed by clearing its field, so calling this again on a closed widget does
// nothing more. The idle and the timer clear their own ids before calling it, so that it does not
// remove them while they run.
ret_t serial_widget_close(widget_t* widget) {
  serial_widget_t* s = serial_of(widget);
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  if (s->iostream != NULL) ve_object_unref(VE_OBJECT(s->iostream));
  s->iostream = NULL;
  s->istream = NULL;
  s->ostream = NULL;
  if (s->idle_id != 0) idle_remove(s->idle_id);
  s->idle_id = 0;
  if (s->timer_id != 0) timer_remove(s->timer_id);
  s->timer_id = 0;
  if (s->event_source != NULL) {
    main_loop_remove_event_source(main_loop(), s->event_source);
    ve_object_unref(VE_OBJECT(s->event_source));
  }
  s->event_source = NULL;
  return RET_OK;
}
