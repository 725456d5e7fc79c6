#pragma once
// A serial port behind the stream interfaces: the input/output stream owns the port and hands
// out an input and an output stream over it. Line settings are properties, applied by the
// command "config"; "fd" is the port's descriptor, for waiting on it.
#include "io/serial.h"
#include "io/stream.h"

typedef struct _ve_iostream_serial_t {
  ve_iostream_t iostream;
  serial_handle_t* handle;
  uint32_t parity;
  uint32_t baudrate;
  uint32_t bytesize;
  uint32_t stopbits;
  uint32_t flowcontrol;
  ve_istream_t* istream;
  ve_ostream_t* ostream;
} ve_iostream_serial_t;

// The two streams borrow the port; only the input/output stream closes it.
typedef struct _ve_istream_serial_t {
  ve_istream_t istream;
  serial_handle_t* handle;
  uint8_t broken;
} ve_istream_serial_t;

typedef struct _ve_ostream_serial_t {
  ve_ostream_t ostream;
  serial_handle_t* handle;
  uint8_t broken;
} ve_ostream_serial_t;

// Opens the port and applies 115200 baud, 8 data bits, 1 stop bit, no parity, no flow control.
ve_object_t* ve_iostream_serial_create(const char* port);
// Stores the settings as properties and applies them: RET_FAIL when the port refuses them.
// Note the order, which differs from serial_config: parity third, flow control last.
ret_t ve_iostream_serial_config(ve_object_t* stream, int32_t baudrate, int32_t bytesize,
                                int32_t parity, int32_t stopbits, int32_t flowcontrol);
ret_t ve_iostream_serial_wait_for_data(ve_object_t* stream, uint32_t timeout_ms);

ve_object_t* ve_istream_serial_create(serial_handle_t* handle);
ve_object_t* ve_ostream_serial_create(serial_handle_t* handle);
