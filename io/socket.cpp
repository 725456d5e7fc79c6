/*
 * Wraps POSIX IPv4 sockets. socket_init makes a write to a closed peer fail with EPIPE instead of
 * ending the process, so it should run before any socket writes. Waiting uses poll, blocking mode
 * uses fcntl, and names resolve through getaddrinfo into a caller's sockaddr_in. Listening helpers
 * share socket_listen_on, which creates the socket, sets SO_REUSEADDR and binds every interface;
 * connecting helpers share socket_connect_to, which resolves first and then connects. Each helper
 * closes the socket it created when a later step fails, and returns -1.
 */
#include "io/socket.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

#include "core/log.h"

ret_t socket_init(void) {
  // The signal setting is process-wide, so pipes and every other descriptor in the process also
  // get EPIPE instead of the signal.
  signal(SIGPIPE, SIG_IGN);
  return RET_OK;
}

// Nothing is released, and the SIGPIPE setting from socket_init stays in place.
ret_t socket_deinit(void) {
  return RET_OK;
}

ret_t socket_close(int32_t sock) {
  // A negative descriptor means none, so closing it does nothing; the result is RET_OK even when
  // close fails.
  if (sock >= 0) close(sock);
  return RET_OK;
}

ret_t socket_wait_for_data(int32_t sock, uint32_t timeout_ms) {
  // poll would skip a negative descriptor and sleep out the time-out; it is an error.
  return_value_if_fail(sock >= 0, RET_TIMEOUT);
  // poll, not select: a descriptor number above the select set's size must not overflow it.
  struct pollfd pfd = {.fd = sock, .events = POLLIN, .revents = 0};
  // Values above INT32_MAX become -1, which poll takes as no limit, so UINT32_MAX waits
  // indefinitely; 0 checks once without waiting.
  int timeout = timeout_ms > INT32_MAX ? -1 : (int)timeout_ms;
  // A poll error, EINTR included, is reported the same as a time-out.
  if (poll(&pfd, 1, timeout) <= 0) return RET_TIMEOUT;
  // POLLHUP and POLLERR count as ready, so the caller's next read sees the end or the error;
  // POLLNVAL alone gives RET_TIMEOUT.
  return (pfd.revents & (POLLIN | POLLHUP | POLLERR)) != 0 ? RET_OK : RET_TIMEOUT;
}

ret_t socket_set_blocking(int32_t sock, bool blocking) {
  return_value_if_fail(sock >= 0, RET_BAD_PARAMS);
  int flags = fcntl(sock, F_GETFL, 0);
  return_value_if_fail(flags >= 0, RET_FAIL);
  // Only O_NONBLOCK changes; the other status flags are written back as they were.
  flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
  return fcntl(sock, F_SETFL, flags) == 0 ? RET_OK : RET_FAIL;
}

bool socket_last_io_has_error(void) {
  // Reads errno, so call it right after the I/O call, before anything else can change errno; an
  // errno of 0 gives false.
  return errno != 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
}

struct sockaddr_in* socket_resolve(const char* host, int32_t port, struct sockaddr_in* addr) {
  return_value_if_fail(host != NULL && addr != NULL, NULL);
  // No socket type is given, so one address can yield several entries; only the first is used.
  struct addrinfo hints = {};
  hints.ai_family = AF_INET;
  struct addrinfo* found = NULL;
  // getaddrinfo, unlike gethostbyname, is safe to call from several threads.
  return_value_if_fail(getaddrinfo(host, NULL, &hints, &found) == 0 && found != NULL, NULL);
  memset(addr, 0, sizeof(*addr));
  addr->sin_family = AF_INET;
  addr->sin_port = htons((uint16_t)port);
  struct sockaddr_in* result = NULL;
  // The family check guards the cast below.
  if (found->ai_family == AF_INET && found->ai_addrlen >= sizeof(struct sockaddr_in)) {
    addr->sin_addr = ((const struct sockaddr_in*)found->ai_addr)->sin_addr;
    result = addr;
  }
  freeaddrinfo(found);
  // On NULL, addr has already been cleared and its family and port set.
  return result;
}

ret_t socket_bind_ex(int32_t sock, const char* host, int32_t port) {
  // Port 0, which would let the kernel pick a port, is refused here.
  return_value_if_fail(sock >= 0 && port > 0, RET_BAD_PARAMS);
  struct sockaddr_in addr = {};
  bool ok = true;
  if (host != NULL) {
    // A cleared record would bind to any address here, so a host that does not resolve
    // fails without binding.
    ok = socket_resolve(host, port, &addr) != NULL;
  } else {
    addr.sin_family = AF_INET;
    addr.sin_port = htons((uint16_t)port);
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
  }
  // On failure the socket stays open; the caller still owns it.
  if (!ok || bind(sock, (struct sockaddr*)&addr, sizeof(addr)) != 0) {
    log_debug("bind error\n");
    return RET_FAIL;
  }
  return RET_OK;
}

ret_t socket_bind(int32_t sock, int32_t port) {
  return socket_bind_ex(sock, NULL, port);
}

static bool socket_reuse_addr(int32_t sock) {
  int on = 1;
  if (setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) != 0) {
    log_debug("setsockopt error\n");
    return false;
  }
  return true;
}

// A new socket of the type bound to port on every interface, or -1.
static int32_t socket_listen_on(int type, int protocol, int32_t port) {
  int32_t sock = socket(AF_INET, type, protocol);
  if (sock < 0) {
    perror("socket error");
    return -1;
  }
  // SO_REUSEADDR goes before bind so that a port still in TIME_WAIT from an earlier run can be
  // bound again.
  if (!socket_reuse_addr(sock) || socket_bind(sock, port) != RET_OK) {
    close(sock);
    return -1;
  }
  return sock;
}

int32_t tcp_listen(int32_t port) {
  int32_t sock = socket_listen_on(SOCK_STREAM, IPPROTO_TCP, port);
  return_value_if_fail(sock >= 0, -1);
  // The backlog allows up to 5 connections waiting to be accepted.
  if (listen(sock, 5) != 0) {
    log_debug("listen error\n");
    close(sock);
    return -1;
  }
  return sock;
}

int32_t tcp_accept(int32_t sock) {
  struct sockaddr_in addr;
  socklen_t len = sizeof(addr);
  int32_t peer = accept(sock, (struct sockaddr*)&addr, &len);
  // The peer's address is discarded; on failure, errno from accept is left for
  // socket_last_io_has_error.
  return peer >= 0 ? peer : -1;
}

static int32_t socket_connect_to(const char* host, int32_t port, int type, int protocol) {
  struct sockaddr_in addr;
  // Resolving before creating the socket means a failed lookup leaves no descriptor to close.
  return_value_if_fail(socket_resolve(host, port, &addr) != NULL, -1);
  int32_t sock = socket(AF_INET, type, protocol);
  if (sock < 0) {
    log_debug("socket error\n");
    return -1;
  }
  // The socket is blocking, so this waits as long as the system's own connect does.
  if (connect(sock, (struct sockaddr*)&addr, sizeof(addr)) != 0) {
    log_debug("connect error\n");
    close(sock);
    return -1;
  }
  return sock;
}

int32_t tcp_connect(const char* host, int32_t port) {
  return socket_connect_to(host, port, SOCK_STREAM, IPPROTO_TCP);
}

int32_t udp_listen(int32_t port) {
  // UDP has no listen step; the bound socket is ready to receive datagrams.
  return socket_listen_on(SOCK_DGRAM, 0, port);
}

int32_t udp_connect(const char* host, int32_t port) {
  // connect on a datagram socket sends nothing; it only sets the default peer and filters out
  // datagrams from other addresses.
  return socket_connect_to(host, port, SOCK_DGRAM, 0);
}
