/*
 * Puts a serial port behind the stream interfaces. ve_iostream_serial_create opens the port,
 * stores default line settings, makes an input and an output stream sharing the same handle,
 * applies the settings through its "config" command and flushes both directions. Settings are
 * plain stored values until "config" passes them to serial_config, so setting properties alone
 * changes nothing on the port. Each child keeps its own broken flag, set when a read or write
 * fails with anything but EAGAIN; the parent's "is_ok" joins both. Destroying the parent flushes
 * and releases the children, then closes the port.
 */
#include "io/stream_serial.h"

#include <errno.h>

#include "core/log.h"

namespace {

/* The input and output streams */

serial_handle_t* istream_handle(ve_istream_t* s) {
  return ((ve_istream_serial_t*)s)->handle;
}

serial_handle_t* ostream_handle(ve_ostream_t* s) {
  return ((ve_ostream_serial_t*)s)->handle;
}

bool istream_serial_eos(ve_istream_t* s) {
  serial_handle_t* h = istream_handle(s);
  // A missing handle and a handle whose device is negative both count as the end of the stream.
  return h == NULL || h->dev < 0;
}

int32_t istream_serial_read(ve_istream_t* s, void* buf, uint32_t size) {
  // errno is cleared first so the check below sees only what serial_read set. Example: n = -1 with
  // errno EAGAIN leaves broken false, as it only means no data yet; n = -1 with any other errno
  // marks the stream broken.
  errno = 0;
  int32_t n = serial_read(istream_handle(s), buf, size);
  if (n < 0 && errno != EAGAIN) ((ve_istream_serial_t*)s)->broken = true;
  return n;
}

ret_t istream_serial_flush(ve_istream_t* s) {
  return serial_iflush(istream_handle(s));
}

ret_t istream_serial_wait_for_data(ve_istream_t* s, uint32_t timeout_ms) {
  return serial_wait_for_data(istream_handle(s), timeout_ms);
}

ret_t ostream_serial_flush(ve_ostream_t* s) {
  return serial_oflush(ostream_handle(s));
}

int32_t ostream_serial_write(ve_ostream_t* s, const void* buf, uint32_t size) {
  // Same rule as reading: only a failure whose errno is not EAGAIN marks the output broken.
  errno = 0;
  int32_t n = serial_write(ostream_handle(s), buf, size);
  if (n < 0 && errno != EAGAIN) ((ve_ostream_serial_t*)s)->broken = true;
  return n;
}

// "fd" and "is_ok" of either stream.
ret_t stream_serial_get_prop(serial_handle_t* h, bool broken, const char* name, value_t* v) {
  if (strcmp(name, "fd") == 0) {
    value_set_int32(v, serial_handle_get_fd(h));
  } else if (strcmp(name, "is_ok") == 0) {
    // This reflects only the broken flag set by read or write.
    value_set_bool(v, !broken);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t istream_serial_get_prop(ve_object_t* obj, const char* name, value_t* v) {
  ve_istream_serial_t* s = (ve_istream_serial_t*)obj;
  return stream_serial_get_prop(s->handle, s->broken, name, v);
}

ret_t ostream_serial_get_prop(ve_object_t* obj, const char* name, value_t* v) {
  ve_ostream_serial_t* s = (ve_ostream_serial_t*)obj;
  return stream_serial_get_prop(s->handle, s->broken, name, v);
}

ret_t istream_serial_exec(ve_object_t* obj, const char* name, const char* args) {
  (void)args;
  // Only "iflush" is understood; whatever serial_iflush answers is dropped and RET_OK returned.
  return_value_if_fail(strcmp(name, "iflush") == 0, RET_NOT_IMPL);
  serial_iflush(((ve_istream_serial_t*)obj)->handle);
  return RET_OK;
}

ret_t ostream_serial_exec(ve_object_t* obj, const char* name, const char* args) {
  (void)args;
  // Only "oflush" is understood, and like "iflush" on the input side it always answers RET_OK once
  // the name matches.
  return_value_if_fail(strcmp(name, "oflush") == 0, RET_NOT_IMPL);
  serial_oflush(((ve_ostream_serial_t*)obj)->handle);
  return RET_OK;
}

// No on_destroy and no set_prop: destroying a child leaves the shared handle open, and a child
// stores no properties.
const object_vtable_t s_istream_serial_vtable = {
    .type = "ve_istream_serial",
    .desc = "ve_istream_serial",
    .size = sizeof(ve_istream_serial_t),
    .on_destroy = NULL,
    .compare = NULL,
    .get_prop = istream_serial_get_prop,
    .set_prop = NULL,
    .remove_prop = NULL,
    .foreach_prop = NULL,
    .can_exec = NULL,
    .exec = istream_serial_exec,
    .clone = NULL,
};

const object_vtable_t s_ostream_serial_vtable = {
    .type = "ve_ostream_serial",
    .desc = "ve_ostream_serial",
    .size = sizeof(ve_ostream_serial_t),
    .on_destroy = NULL,
    .compare = NULL,
    .get_prop = ostream_serial_get_prop,
    .set_prop = NULL,
    .remove_prop = NULL,
    .foreach_prop = NULL,
    .can_exec = NULL,
    .exec = ostream_serial_exec,
    .clone = NULL,
};

/* The input/output stream */

ve_iostream_serial_t* self(ve_object_t* obj) {
  // The cast holds because iostream is the record's first field.
  return (ve_iostream_serial_t*)obj;
}

ve_istream_t* iostream_serial_get_istream(ve_iostream_t* s) {
  return self(VE_OBJECT(s))->istream;
}

ve_ostream_t* iostream_serial_get_ostream(ve_iostream_t* s) {
  return self(VE_OBJECT(s))->ostream;
}

ret_t iostream_serial_on_destroy(ve_object_t* obj) {
  ve_iostream_serial_t* s = self(obj);
  // Flushing comes first, while the children and the handle they use still exist; the handle is
  // closed only after both children are released.
  ve_istream_flush(s->istream);
  ve_ostream_flush(s->ostream);
  if (s->istream != NULL) ve_object_unref(VE_OBJECT(s->istream));
  if (s->ostream != NULL) ve_object_unref(VE_OBJECT(s->ostream));
  s->istream = NULL;
  s->ostream = NULL;
  serial_close(s->handle);
  s->handle = NULL;
  return RET_OK;
}

// The stored line setting of that name, or NULL.
uint32_t* setting(ve_iostream_serial_t* s, const char* name) {
  // The answers point into the record, so get_prop and set_prop read and write the very same
  // stored values.
  if (strcmp(name, "parity") == 0) return &s->parity;
  if (strcmp(name, "baudrate") == 0) return &s->baudrate;
  if (strcmp(name, "bytesize") == 0) return &s->bytesize;
  if (strcmp(name, "stopbits") == 0) return &s->stopbits;
  if (strcmp(name, "flowcontrol") == 0) return &s->flowcontrol;
  return NULL;
}

ret_t iostream_serial_get_prop(ve_object_t* obj, const char* name, value_t* v) {
  ve_iostream_serial_t* s = self(obj);
  if (strcmp(name, "fd") == 0) {
    value_set_int32(v, serial_handle_get_fd(s->handle));
  } else if (strcmp(name, "is_ok") == 0) {
    // The true passed is the fallback for a child that gives no "is_ok"; both children must report
    // ok for the parent to.
    value_set_bool(v, ve_object_get_prop_bool(VE_OBJECT(s->istream), "is_ok", true) &&
                          ve_object_get_prop_bool(VE_OBJECT(s->ostream), "is_ok", true));
  } else if (strcmp(name, "baudrate") == 0) {
    // The baud rate is answered as int32 because it does not fit a byte: 115200 cast to uint8
    // would give 0.
    value_set_int32(v, (int32_t)s->baudrate);
  } else {
    uint32_t* code = setting(s, name);
    return_value_if_fail(code != NULL, RET_NOT_FOUND);
    // The remaining settings are answered as one byte; a stored value above 255 comes back cut,
    // for example 300 as 44.
    value_set_uint8(v, (uint8_t)*code);
  }
  return RET_OK;
}

// Nothing reaches the port until "config" runs.
ret_t iostream_serial_set_prop(ve_object_t* obj, const char* name, const value_t* v) {
  // Any of the five names, baudrate included, is stored as given; value_int's result is kept
  // unsigned, so -1 becomes 4294967295.
  uint32_t* code = setting(self(obj), name);
  return_value_if_fail(code != NULL, RET_NOT_FOUND);
  *code = (uint32_t)value_int(v);
  return RET_OK;
}

ret_t iostream_serial_apply(ve_iostream_serial_t* s) {
  ret_t ret = serial_config(s->handle, (int32_t)s->baudrate, (int32_t)s->bytesize,
                            (int32_t)s->stopbits, (int32_t)s->flowcontrol, (int32_t)s->parity);
  log_debug("baudrate=%d bytesize=%d stopbits=%d flowcontrol=%d parity=%d\n", (int32_t)s->baudrate,
            (int32_t)s->bytesize, (int32_t)s->stopbits, (int32_t)s->flowcontrol,
            (int32_t)s->parity);
  // The output side is flushed after every configuration attempt, whatever serial_config answered.
  serial_oflush(s->handle);
  // Every error code from serial_config collapses to RET_FAIL.
  return ret == RET_OK ? RET_OK : RET_FAIL;
}

ret_t iostream_serial_exec(ve_object_t* obj, const char* name, const char* args) {
  ve_iostream_serial_t* s = self(obj);
  // Flush commands are forwarded to the child that understands them, so the parent accepts the
  // children's command names too.
  if (strcmp(name, "iflush") == 0) return ve_object_exec(VE_OBJECT(s->istream), name, args);
  if (strcmp(name, "oflush") == 0) return ve_object_exec(VE_OBJECT(s->ostream), name, args);
  if (strcmp(name, "config") == 0) return iostream_serial_apply(s);
  return RET_NOT_IMPL;
}

const object_vtable_t s_iostream_serial_vtable = {
    .type = "ve_iostream_serial",
    .desc = "ve_iostream_serial",
    .size = sizeof(ve_iostream_serial_t),
    .on_destroy = iostream_serial_on_destroy,
    .compare = NULL,
    .get_prop = iostream_serial_get_prop,
    .set_prop = iostream_serial_set_prop,
    .remove_prop = NULL,
    .foreach_prop = NULL,
    .can_exec = NULL,
    .exec = iostream_serial_exec,
    .clone = NULL,
};

ve_iostream_serial_t* as_iostream_serial(ve_object_t* obj) {
  // The class record is checked before the cast, so another kind of object answers NULL and the
  // public helpers answer RET_BAD_PARAMS.
  return obj != NULL && obj->vt == &s_iostream_serial_vtable ? self(obj) : NULL;
}

}  // namespace

ve_object_t* ve_istream_serial_create(serial_handle_t* handle) {
  ve_object_t* obj = ve_object_create(&s_istream_serial_vtable);
  return_value_if_fail(obj != NULL, NULL);
  ve_istream_serial_t* s = (ve_istream_serial_t*)obj;
  // The handle is borrowed from the parent. tell and seek stay NULL, so ve_istream_read_line_str,
  // which needs both, does not work on this stream.
  s->handle = handle;
  s->istream.eos = istream_serial_eos;
  s->istream.read = istream_serial_read;
  s->istream.flush = istream_serial_flush;
  s->istream.wait_for_data = istream_serial_wait_for_data;
  return obj;
}

ve_object_t* ve_ostream_serial_create(serial_handle_t* handle) {
  ve_object_t* obj = ve_object_create(&s_ostream_serial_vtable);
  return_value_if_fail(obj != NULL, NULL);
  ve_ostream_serial_t* s = (ve_ostream_serial_t*)obj;
  s->handle = handle;
  s->ostream.flush = ostream_serial_flush;
  s->ostream.write = ostream_serial_write;
  return obj;
}

ve_object_t* ve_iostream_serial_create(const char* port) {
  return_value_if_fail(port != NULL, NULL);
  serial_handle_t* handle = serial_open(port);
  return_value_if_fail(handle != NULL, NULL);
  ve_object_t* obj = ve_object_create(&s_iostream_serial_vtable);
  // No object exists yet to own the opened handle, so it is closed here.
  if (obj == NULL) {
    serial_close(handle);
    return NULL;
  }
  ve_iostream_serial_t* s = self(obj);
  s->handle = handle;
  s->baudrate = 115200;
  s->parity = SERIAL_PARITY_NONE;
  s->bytesize = 8;
  s->stopbits = SERIAL_STOPBITS_ONE;
  s->flowcontrol = SERIAL_FLOW_NONE;
  s->istream = VE_ISTREAM(ve_istream_serial_create(handle));
  s->ostream = VE_OSTREAM(ve_ostream_serial_create(handle));
  if (s->istream == NULL || s->ostream == NULL) {
    // Unref runs on_destroy, which skips the child that is NULL, releases the other and closes the
    // handle.
    ve_object_unref(obj);
    return NULL;
  }
  s->iostream.get_istream = iostream_serial_get_istream;
  s->iostream.get_ostream = iostream_serial_get_ostream;

  // Applies the defaults above; the result is not checked, so the stream is answered even when the
  // port refused them.
  ve_object_exec(obj, "config", NULL);
  // Both directions are flushed after configuring.
  ve_istream_flush(s->istream);
  ve_ostream_flush(s->ostream);
  return obj;
}

ret_t ve_iostream_serial_config(ve_object_t* stream, int32_t baudrate, int32_t bytesize,
                                int32_t parity, int32_t stopbits, int32_t flowcontrol) {
  return_value_if_fail(as_iostream_serial(stream) != NULL, RET_BAD_PARAMS);
  // Each set only stores a value through set_prop, so the order of the five sets does not matter;
  // the port sees them at "config".
  ve_object_set_prop_int(stream, "stopbits", stopbits);
  ve_object_set_prop_int(stream, "baudrate", baudrate);
  ve_object_set_prop_int(stream, "parity", parity);
  ve_object_set_prop_int(stream, "bytesize", bytesize);
  ve_object_set_prop_int(stream, "flowcontrol", flowcontrol);
  // A caller must learn when the port refused the settings.
  return ve_object_exec(stream, "config", NULL);
}

ret_t ve_iostream_serial_wait_for_data(ve_object_t* stream, uint32_t timeout_ms) {
  ve_iostream_serial_t* s = as_iostream_serial(stream);
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  // Waits on the shared handle directly, the same call the input stream's wait_for_data makes.
  return serial_wait_for_data(s->handle, timeout_ms);
}
