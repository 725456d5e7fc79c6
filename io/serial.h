#pragma once
// The serial port layer over termios: open a port for exclusive use in raw mode, apply line
// settings, read, write, wait for data, discard buffered data, close. The port's own
// descriptor is waitable like a socket (serial_handle_get_fd).
#include "core/types_def.h"

typedef struct _serial_handle_t {
  // The open tty; it also serves as the descriptor that callers wait on.
  int32_t dev;
} serial_handle_t;

// Line-setting codes.
enum {
  SERIAL_STOPBITS_ONE = 1,
  SERIAL_STOPBITS_TWO = 2,
  SERIAL_STOPBITS_ONE_AND_HALF = 3,
  SERIAL_PARITY_NONE = 0,
  SERIAL_PARITY_ODD = 1,
  SERIAL_PARITY_EVEN = 2,
  SERIAL_PARITY_MARK = 3,
  SERIAL_PARITY_SPACE = 4,
  SERIAL_FLOW_NONE = 0,
  SERIAL_FLOW_SOFTWARE = 1,
  SERIAL_FLOW_HARDWARE = 2,
};

// port: a device path as given ("/dev/ttyUSB0"), or a bare name that is looked up in /dev.
serial_handle_t* serial_open(const char* port);
// Note the order: flow control comes before parity.
ret_t serial_config(serial_handle_t* h, int32_t baudrate, int32_t bytesize, int32_t stopbits,
                    int32_t flowcontrol, int32_t parity);
// Bytes read; 0 at once when nothing is waiting, or when the read failed.
int32_t serial_read(serial_handle_t* h, void* buf, uint32_t len);
// Bytes written; 0 when the write failed.
int32_t serial_write(serial_handle_t* h, const void* buf, uint32_t len);
ret_t serial_wait_for_data(serial_handle_t* h, uint32_t timeout_ms);
// True once the line is gone (the device was unplugged, the far end of a pseudo-terminal
// closed): nothing will ever be read from it again. Does not wait.
bool serial_is_hung_up(serial_handle_t* h);
ret_t serial_iflush(serial_handle_t* h);
ret_t serial_oflush(serial_handle_t* h);
int32_t serial_handle_get_fd(serial_handle_t* h);
int32_t serial_handle_get_dev(serial_handle_t* h);
ret_t serial_close(serial_handle_t* h);

int32_t serial_bytesize_from_str(const char* word);
int32_t serial_parity_from_str(const char* word);
int32_t serial_stopbits_from_str(const char* word);
int32_t serial_flowcontrol_from_str(const char* word);

// A connected pair of local stream sockets: 0, or -1 with errno set.
int32_t socket_pair_create_ex(int32_t fds[2], bool overlapped);
int32_t socket_pair_create(int32_t fds[2]);
