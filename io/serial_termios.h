#pragma once
// The kernel's termios record with explicit line speeds, reached by ioctl: the C library's
// termios only knows the fixed speed codes, and rates such as 14400, 128000 or 256000 have
// none. Its layout is the kernel's generic one (x86, ARM).
#include <termios.h>

#include "core/types_def.h"

typedef struct _serial_termios2_t {
  tcflag_t c_iflag;
  tcflag_t c_oflag;
  tcflag_t c_cflag;
  tcflag_t c_lflag;
  cc_t c_line;
  cc_t c_cc[19];
  speed_t c_ispeed;
  speed_t c_ospeed;
} serial_termios2_t;

static_assert(sizeof(serial_termios2_t) == 44, "kernel termios2 layout");

// Speed field value that makes the kernel take c_ispeed and c_ospeed as they are.
#define SERIAL_BOTHER 0010000

// Writes the line settings into t (codes of serial_config); an invalid byte size, stop-bit or
// parity code leaves that field as it was, an unknown flow-control code leaves flow control.
void serial_termios2_apply(serial_termios2_t* t, int32_t baudrate, int32_t bytesize,
                           int32_t stopbits, int32_t flowcontrol, int32_t parity);

// 0 on success, -1 with errno set, as the ioctl.
int serial_termios2_get(int fd, serial_termios2_t* t);
int serial_termios2_set(int fd, const serial_termios2_t* t);
