#include "io/serial.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>

#include "core/log.h"
#include "core/mem.h"
#include "core/platform.h"
#include "core/time_now.h"
#include "io/serial_termios.h"

// Read and write time-outs of an open port: a read ends this long after the last byte came
// in, or after the total time; a write of n bytes may take the constant plus n times the
// multiplier.
#define SERIAL_READ_INTERVAL_MS 10
#define SERIAL_READ_TOTAL_MS 100
#define SERIAL_WRITE_MULTIPLIER_MS 10
#define SERIAL_WRITE_CONSTANT_MS 100

int serial_termios2_get(int fd, serial_termios2_t* t) {
  return ioctl(fd, _IOR('T', 0x2A, serial_termios2_t), t);
}

int serial_termios2_set(int fd, const serial_termios2_t* t) {
  return ioctl(fd, _IOW('T', 0x2B, serial_termios2_t), t);
}

// The device path of a port name: a path as given, a bare name in /dev.
static bool serial_device_path(const char* port, char* out, uint32_t size) {
  int n = strchr(port, '/') != NULL ? snprintf(out, size, "%s", port)
                                    : snprintf(out, size, "/dev/%s", port);
  return n > 0 && (uint32_t)n < size;
}

// No input or output processing: bytes pass unchanged, reads never wait in the driver.
static void serial_make_raw(serial_termios2_t* t) {
  t->c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  t->c_oflag &= ~OPOST;
  t->c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t->c_cflag &= ~(CSIZE | PARENB);
  t->c_cflag |= CS8 | CLOCAL | CREAD;
  t->c_cc[VMIN] = 0;
  t->c_cc[VTIME] = 0;
}

// Takes the tty for this process alone: no other open succeeds until it is closed.
static bool serial_take_exclusive(int fd) {
  return flock(fd, LOCK_EX | LOCK_NB) == 0 && ioctl(fd, TIOCEXCL) == 0;
}

serial_handle_t* serial_open(const char* port) {
  return_value_if_fail(port != NULL && port[0] != '\0', NULL);
  char path[PATH_MAX];
  return_value_if_fail(serial_device_path(port, path, sizeof(path)), NULL);
  int fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  return_value_if_fail(fd >= 0, NULL);
  serial_termios2_t t;
  serial_handle_t* h = NULL;
  if (serial_termios2_get(fd, &t) == 0 && serial_take_exclusive(fd)) {
    serial_make_raw(&t);
    if (serial_termios2_set(fd, &t) == 0) h = VE_ZALLOC(serial_handle_t);
    if (h == NULL) ioctl(fd, TIOCNXCL);
  }
  if (h == NULL) {
    close(fd);
    return NULL;
  }
  h->dev = fd;
  return h;
}

static speed_t serial_speed_code(int32_t baudrate) {
  static const struct {
    int32_t rate;
    speed_t code;
  } codes[] = {
      {110, B110},     {300, B300},       {600, B600},       {1200, B1200},
      {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},
      {38400, B38400}, {57600, B57600},   {115200, B115200}, {230400, B230400},
      {460800, B460800}, {921600, B921600},
  };
  for (const auto& c : codes) {
    if (c.rate == baudrate) return c.code;
  }
  return SERIAL_BOTHER;
}

static void serial_set_speed(serial_termios2_t* t, int32_t baudrate) {
  // The input speed follows the output speed (its code field stays 0).
  t->c_cflag &= ~(CBAUD | CIBAUD);
  t->c_cflag |= serial_speed_code(baudrate);
  t->c_ispeed = (speed_t)baudrate;
  t->c_ospeed = (speed_t)baudrate;
}

static void serial_set_bytesize(serial_termios2_t* t, int32_t bytesize) {
  static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
  if (bytesize < 5 || bytesize > 8) {
    log_debug("invalid char len");
    return;
  }
  t->c_cflag = (t->c_cflag & ~CSIZE) | sizes[bytesize - 5];
}

static void serial_set_stopbits(serial_termios2_t* t, int32_t stopbits) {
  if (stopbits == SERIAL_STOPBITS_ONE) {
    t->c_cflag &= ~CSTOPB;
  } else if (stopbits == SERIAL_STOPBITS_TWO || stopbits == SERIAL_STOPBITS_ONE_AND_HALF) {
    // termios has no one and a half stop bits; two is the nearest that a receiver accepts.
    t->c_cflag |= CSTOPB;
  } else {
    log_debug("invalid stop bit");
  }
}

static void serial_set_parity(serial_termios2_t* t, int32_t parity) {
  static const tcflag_t bits[] = {0, PARENB | PARODD, PARENB, PARENB | CMSPAR | PARODD,
                                  PARENB | CMSPAR};
  if (parity < SERIAL_PARITY_NONE || parity > SERIAL_PARITY_SPACE) {
    log_debug("invalid parity");
    return;
  }
  t->c_cflag = (t->c_cflag & ~(PARENB | PARODD | CMSPAR)) | bits[parity];
}

static void serial_set_flowcontrol(serial_termios2_t* t, int32_t flowcontrol) {
  if (flowcontrol < SERIAL_FLOW_NONE || flowcontrol > SERIAL_FLOW_HARDWARE) return;
  t->c_cflag &= ~CRTSCTS;
  t->c_iflag &= ~(IXON | IXOFF);
  if (flowcontrol == SERIAL_FLOW_SOFTWARE) t->c_iflag |= IXON | IXOFF;
  if (flowcontrol == SERIAL_FLOW_HARDWARE) t->c_cflag |= CRTSCTS;
}

void serial_termios2_apply(serial_termios2_t* t, int32_t baudrate, int32_t bytesize,
                           int32_t stopbits, int32_t flowcontrol, int32_t parity) {
  serial_set_speed(t, baudrate);
  serial_set_bytesize(t, bytesize);
  serial_set_stopbits(t, stopbits);
  serial_set_parity(t, parity);
  serial_set_flowcontrol(t, flowcontrol);
}

ret_t serial_config(serial_handle_t* h, int32_t baudrate, int32_t bytesize, int32_t stopbits,
                    int32_t flowcontrol, int32_t parity) {
  return_value_if_fail(h != NULL, RET_BAD_PARAMS);
  serial_termios2_t old;
  if (serial_termios2_get(h->dev, &old) != 0) {
    log_debug("Error getting the serial port state.");
    return RET_FAIL;
  }
  if (baudrate <= 0) {
    log_debug("Error setting serial port settings.");
    return RET_FAIL;
  }
  serial_termios2_t t = old;
  serial_termios2_apply(&t, baudrate, bytesize, stopbits, flowcontrol, parity);
  serial_termios2_t now;
  bool applied = serial_termios2_set(h->dev, &t) == 0;
  // A driver that can't make the rate answers with another one: refuse it rather than talk
  // at a speed nobody asked for.
  if (applied && (serial_termios2_get(h->dev, &now) != 0 || now.c_ospeed != t.c_ospeed)) {
    serial_termios2_set(h->dev, &old);
    applied = false;
  }
  if (!applied) {
    log_debug("Error setting serial port settings.");
    return RET_FAIL;
  }
  return RET_OK;
}

static int serial_poll(int fd, short events, uint64_t deadline) {
  uint64_t now = time_now_ms();
  int timeout = deadline > now ? (int)(deadline - now) : 0;
  struct pollfd pfd = {.fd = fd, .events = events, .revents = 0};
  int ret = poll(&pfd, 1, timeout);
  return ret > 0 ? pfd.revents : ret;
}

static uint32_t serial_bytes_waiting(int fd) {
  int count = 0;
  return ioctl(fd, TIOCINQ, &count) == 0 && count > 0 ? (uint32_t)count : 0;
}

ret_t serial_wait_for_data(serial_handle_t* h, uint32_t timeout_ms) {
  return_value_if_fail(h != NULL, RET_TIMEOUT);
  uint64_t deadline = time_now_ms() + timeout_ms;
  int revents;
  do {
    revents = serial_poll(h->dev, POLLIN, deadline);
  } while (revents < 0 && errno == EINTR);
  if (revents <= 0) return RET_TIMEOUT;
  if (serial_bytes_waiting(h->dev) > 0) return RET_OK;
  // Readable without bytes means the line hung up or failed: nothing will come. Wait out the
  // time so that a caller waiting in a loop does not spin.
  uint64_t now = time_now_ms();
  if (deadline > now) sleep_ms((uint32_t)(deadline - now));
  return RET_TIMEOUT;
}

bool serial_is_hung_up(serial_handle_t* h) {
  return_value_if_fail(h != NULL, false);
  int revents;
  do {
    revents = serial_poll(h->dev, POLLIN, 0);
  } while (revents < 0 && errno == EINTR);
  return revents > 0 && (revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Waits for the next byte of a read in progress: true when one came within the interval
// (bounded by the read's end). A raw tty answers a read with 0 when nothing is waiting, so an
// empty read is no end of data by itself.
static bool serial_wait_next_byte(int fd, uint64_t end) {
  uint64_t now = time_now_ms();
  if (now >= end) return false;
  uint64_t interval_end = now + SERIAL_READ_INTERVAL_MS;
  int revents = serial_poll(fd, POLLIN, interval_end < end ? interval_end : end);
  return revents > 0 && serial_bytes_waiting(fd) > 0;
}

int32_t serial_read(serial_handle_t* h, void* buf, uint32_t len) {
  return_value_if_fail(h != NULL && buf != NULL && len > 0, 0);
  return_value_if_fail(serial_wait_for_data(h, 0) == RET_OK, 0);
  len = len > INT32_MAX ? INT32_MAX : len;
  uint64_t end = time_now_ms() + SERIAL_READ_TOTAL_MS;
  uint32_t got = 0;
  while (got < len && time_now_ms() < end) {
    ssize_t n = read(h->dev, (char*)buf + got, len - got);
    if (n > 0) {
      got += (uint32_t)n;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if ((n < 0 && errno != EAGAIN) || !serial_wait_next_byte(h->dev, end)) {
      break;
    }
  }
  return (int32_t)got;
}

int32_t serial_write(serial_handle_t* h, const void* buf, uint32_t len) {
  return_value_if_fail(h != NULL && buf != NULL, 0);
  len = len > INT32_MAX ? INT32_MAX : len;
  uint64_t end = time_now_ms() + SERIAL_WRITE_CONSTANT_MS + (uint64_t)SERIAL_WRITE_MULTIPLIER_MS * len;
  uint32_t sent = 0;
  while (sent < len) {
    ssize_t n = write(h->dev, (const char*)buf + sent, len - sent);
    if (n > 0) {
      sent += (uint32_t)n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno != EAGAIN) break;
    int revents = serial_poll(h->dev, POLLOUT, end);
    if (revents <= 0 || (revents & POLLOUT) == 0) break;
  }
  return (int32_t)sent;
}

ret_t serial_iflush(serial_handle_t* h) {
  return_value_if_fail(h != NULL, RET_BAD_PARAMS);
  tcflush(h->dev, TCIFLUSH);
  return RET_OK;
}

ret_t serial_oflush(serial_handle_t* h) {
  return_value_if_fail(h != NULL, RET_BAD_PARAMS);
  tcflush(h->dev, TCOFLUSH);
  return RET_OK;
}

int32_t serial_handle_get_fd(serial_handle_t* h) {
  return h != NULL ? h->dev : -1;
}

int32_t serial_handle_get_dev(serial_handle_t* h) {
  return h != NULL ? h->dev : -1;
}

ret_t serial_close(serial_handle_t* h) {
  return_value_if_fail(h != NULL, RET_OK);
  serial_iflush(h);
  serial_oflush(h);
  ioctl(h->dev, TIOCNXCL);
  close(h->dev);
  memset(h, 0, sizeof(*h));
  ve_mem_free(h);
  return RET_OK;
}

static bool serial_word_has(const char* word, const char* text) {
  return strstr(word, text) != NULL;
}

int32_t serial_bytesize_from_str(const char* word) {
  if (word == NULL || serial_word_has(word, "eight") || serial_word_has(word, "8")) return 8;
  if (serial_word_has(word, "seven") || serial_word_has(word, "7")) return 7;
  if (serial_word_has(word, "six") || serial_word_has(word, "6")) return 6;
  if (serial_word_has(word, "five") || serial_word_has(word, "5")) return 5;
  return 8;
}

int32_t serial_parity_from_str(const char* word) {
  static const char* const words[] = {"odd", "even", "mark", "space"};
  for (uint32_t i = 0; word != NULL && i < ARRAY_SIZE(words); i++) {
    if (serial_word_has(word, words[i])) return (int32_t)i + SERIAL_PARITY_ODD;
  }
  return SERIAL_PARITY_NONE;
}

int32_t serial_stopbits_from_str(const char* word) {
  if (word == NULL) return SERIAL_STOPBITS_ONE;
  if (serial_word_has(word, "two") || serial_word_has(word, "2")) return SERIAL_STOPBITS_TWO;
  if (serial_word_has(word, "five") || serial_word_has(word, "5")) {
    return SERIAL_STOPBITS_ONE_AND_HALF;
  }
  return SERIAL_STOPBITS_ONE;
}

int32_t serial_flowcontrol_from_str(const char* word) {
  if (word == NULL) return SERIAL_FLOW_NONE;
  if (serial_word_has(word, "soft")) return SERIAL_FLOW_SOFTWARE;
  if (serial_word_has(word, "hard")) return SERIAL_FLOW_HARDWARE;
  return SERIAL_FLOW_NONE;
}

int32_t socket_pair_create_ex(int32_t fds[2], bool overlapped) {
  (void)overlapped;  // every descriptor here can be waited on
  if (fds == NULL) {
    errno = EINVAL;
    return -1;
  }
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return -1;
  fds[0] = pair[0];
  fds[1] = pair[1];
  return 0;
}

int32_t socket_pair_create(int32_t fds[2]) {
  return socket_pair_create_ex(fds, false);
}
