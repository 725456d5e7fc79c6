/*
 * Puts TCP and UDP sockets behind the stream interfaces. The input and output kinds of both
 * protocols keep a socket and a broken flag at the same offsets, enforced by the static checks, so
 * one set of helpers reaches them through socket_stream_state_t. The input/output kinds own the
 * socket: they make both children over the same socket, close it on destroy and report "is_ok"
 * only when both children do. UDP children also hold an address: a read stores the sender there, a
 * write sends to it, and ve_iostream_udp_create_ex sets both to the resolved target.
 */
#include "io/stream_socket.h"

#include <errno.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstdio>

#include "core/log.h"
#include "core/object_class.h"
#include "io/socket.h"

namespace {

// Never wait in the call, and a closed peer gives an error rather than a signal.
const int SOCKET_IO_FLAGS = MSG_DONTWAIT | MSG_NOSIGNAL;

// The fields that the four socket streams share, right after their operation pointers.
typedef struct _socket_stream_state_t {
  // A negative value makes "is_ok" false.
  int32_t sock;
  // Set when a read or write fails; nothing in these streams clears it again.
  uint8_t broken;
} socket_stream_state_t;

socket_stream_state_t* istream_state(ve_istream_t* s) {
  // The TCP record's layout serves for both protocols; the checks below make the UDP records match
  // it.
  return (socket_stream_state_t*)&((ve_istream_tcp_t*)s)->sock;
}

socket_stream_state_t* ostream_state(ve_ostream_t* s) {
  return (socket_stream_state_t*)&((ve_ostream_tcp_t*)s)->sock;
}

// These checks keep the casts in istream_state and ostream_state valid for UDP records and match
// the state struct's own layout.
static_assert(offsetof(ve_istream_udp_t, sock) == offsetof(ve_istream_tcp_t, sock));
static_assert(offsetof(ve_istream_udp_t, broken) == offsetof(ve_istream_tcp_t, broken));
static_assert(offsetof(ve_ostream_udp_t, sock) == offsetof(ve_ostream_tcp_t, sock));
static_assert(offsetof(ve_ostream_udp_t, broken) == offsetof(ve_ostream_tcp_t, broken));
static_assert(offsetof(ve_istream_tcp_t, broken) - offsetof(ve_istream_tcp_t, sock) ==
              offsetof(socket_stream_state_t, broken));
static_assert(offsetof(ve_ostream_tcp_t, broken) - offsetof(ve_ostream_tcp_t, sock) ==
              offsetof(socket_stream_state_t, broken));

/* Operations */

int32_t istream_tcp_read(ve_istream_t* s, void* buf, uint32_t size) {
  socket_stream_state_t* st = istream_state(s);
  // recv of nothing answers 0 like a closed peer.
  return_value_if_fail(size > 0, 0);
  errno = 0;
  int32_t n = (int32_t)recv(st->sock, buf, size, SOCKET_IO_FLAGS);
  if (n > 0) return n;
  // A real error marks the stream broken at once.
  if (socket_last_io_has_error()) {
    perror("recv");
    st->broken = true;
  } else if (socket_wait_for_data(st->sock, 1) == RET_OK) {
    // Readable yet nothing twice: the peer has closed.
    errno = 0;
    // The second recv tells a closed peer from data that just came in. Example: the first recv
    // gives 0, the socket turns readable within 1 ms and recv gives 0 again, so the stream is
    // marked broken; if bytes arrived meanwhile, their count is answered.
    n = (int32_t)recv(st->sock, buf, size, SOCKET_IO_FLAGS);
    if (n <= 0) {
      log_debug("socket %d is closed\n", st->sock);
      st->broken = true;
    }
  }
  // Answers the last recv's count, so a caller may get 0 or a negative value while the stream
  // stays ok when nothing was pending.
  return n;
}

ret_t istream_socket_wait_for_data(ve_istream_t* s, uint32_t timeout_ms) {
  return socket_wait_for_data(istream_state(s)->sock, timeout_ms);
}

int32_t ostream_tcp_write(ve_ostream_t* s, const void* buf, uint32_t size) {
  socket_stream_state_t* st = ostream_state(s);
  errno = 0;
  int32_t n = (int32_t)send(st->sock, buf, size, SOCKET_IO_FLAGS);
  // A send that wrote nothing without an error, as when it would block, leaves the stream ok.
  if (n <= 0 && socket_last_io_has_error()) {
    perror("send");
    st->broken = true;
  }
  return n;
}

int32_t istream_udp_read(ve_istream_t* s, void* buf, uint32_t size) {
  ve_istream_udp_t* u = (ve_istream_udp_t*)s;
  // len must start as the size of addr. Each read replaces this input stream's stored address with
  // the sender's.
  socklen_t len = sizeof(u->addr);
  errno = 0;
  int32_t n = (int32_t)recvfrom(u->sock, buf, size, SOCKET_IO_FLAGS, (struct sockaddr*)&u->addr,
                                &len);
  if (n <= 0 && socket_last_io_has_error()) {
    perror("recvfrom");
    u->broken = true;
  }
  return n;
}

int32_t ostream_udp_write(ve_ostream_t* s, const void* buf, uint32_t size) {
  ve_ostream_udp_t* u = (ve_ostream_udp_t*)s;
  errno = 0;
  // Every write goes to the address stored in this output stream's own record.
  int32_t n = (int32_t)sendto(u->sock, buf, size, SOCKET_IO_FLAGS,
                              (const struct sockaddr*)&u->addr, sizeof(u->addr));
  if (n <= 0 && socket_last_io_has_error()) {
    perror("send to");
    u->broken = true;
  }
  return n;
}

/* Class records */

ret_t socket_stream_get_prop(const socket_stream_state_t* st, const char* name, value_t* v) {
  if (strcmp(name, "fd") == 0) {
    value_set_int32(v, st->sock);
  } else if (strcmp(name, "is_ok") == 0) {
    // Example: sock 5 with broken 0 answers true; once a read meets a closed peer, broken is set
    // and the answer turns false.
    value_set_bool(v, st->sock >= 0 && !st->broken);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t istream_socket_get_prop(ve_object_t* obj, const char* name, value_t* v) {
  return socket_stream_get_prop(istream_state(VE_ISTREAM(obj)), name, v);
}

ret_t ostream_socket_get_prop(ve_object_t* obj, const char* name, value_t* v) {
  return socket_stream_get_prop(ostream_state(VE_OSTREAM(obj)), name, v);
}

// Both parent kinds, TCP and UDP, are reached through this cast.
ve_iostream_tcp_t* self(ve_object_t* obj) {
  return (ve_iostream_tcp_t*)obj;
}

ret_t iostream_socket_get_prop(ve_object_t* obj, const char* name, value_t* v) {
  ve_iostream_tcp_t* s = self(obj);
  if (strcmp(name, "fd") == 0) {
    value_set_int32(v, s->sock);
  } else if (strcmp(name, "is_ok") == 0) {
    // The true passed is the fallback for a child that gives no "is_ok"; the parent reports ok
    // only when both children do.
    value_set_bool(v, ve_object_get_prop_bool(VE_OBJECT(s->istream), "is_ok", true) &&
                          ve_object_get_prop_bool(VE_OBJECT(s->ostream), "is_ok", true));
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t iostream_socket_on_destroy(ve_object_t* obj) {
  ve_iostream_tcp_t* s = self(obj);
  // The socket is closed first; the children hold only its number, and their class records have no
  // on_destroy, so it is closed exactly once.
  socket_close(s->sock);
  s->sock = -1;
  if (s->istream != NULL) ve_object_unref(VE_OBJECT(s->istream));
  if (s->ostream != NULL) ve_object_unref(VE_OBJECT(s->ostream));
  s->istream = NULL;
  s->ostream = NULL;
  return RET_OK;
}

ve_istream_t* iostream_socket_get_istream(ve_iostream_t* s) {
  return self(VE_OBJECT(s))->istream;
}

ve_ostream_t* iostream_socket_get_ostream(ve_iostream_t* s) {
  return self(VE_OBJECT(s))->ostream;
}

// A socket stream's class record: only destruction and reading properties are its own.
constexpr object_vtable_t socket_stream_class(const char* kind, uint32_t size,
                                              object_on_destroy_t on_destroy,
                                              object_get_prop_t get_prop) {
  // Whatever object_class_of fills in for the other operations is kept; only get_prop is replaced.
  object_vtable_t vt = object_class_of(kind, size, on_destroy);
  vt.get_prop = get_prop;
  return vt;
}

// The four children get no on_destroy: they never close the socket they share with their parent.
const object_vtable_t s_istream_tcp_vtable =
    socket_stream_class("ve_istream_tcp", sizeof(ve_istream_tcp_t), NULL, istream_socket_get_prop);
const object_vtable_t s_ostream_tcp_vtable =
    socket_stream_class("ve_ostream_tcp", sizeof(ve_ostream_tcp_t), NULL, ostream_socket_get_prop);
const object_vtable_t s_istream_udp_vtable =
    socket_stream_class("ve_istream_udp", sizeof(ve_istream_udp_t), NULL, istream_socket_get_prop);
const object_vtable_t s_ostream_udp_vtable =
    socket_stream_class("ve_ostream_udp", sizeof(ve_ostream_udp_t), NULL, ostream_socket_get_prop);
// Both parent kinds share one destroy and one get_prop, which differ only by the class name and
// size.
const object_vtable_t s_iostream_tcp_vtable =
    socket_stream_class("ve_iostream_tcp", sizeof(ve_iostream_tcp_t), iostream_socket_on_destroy,
                        iostream_socket_get_prop);
const object_vtable_t s_iostream_udp_vtable =
    socket_stream_class("ve_iostream_udp", sizeof(ve_iostream_udp_t), iostream_socket_on_destroy,
                        iostream_socket_get_prop);

/* Construction */

ve_object_t* istream_socket_create(const object_vtable_t* vt, int32_t sock,
                                   ve_istream_read_t read) {
  return_value_if_fail(sock >= 0, NULL);
  ve_object_t* obj = ve_object_create(vt);
  return_value_if_fail(obj != NULL, NULL);
  // Written through the state view so the same code fills TCP and UDP records.
  istream_state(VE_ISTREAM(obj))->sock = sock;
  VE_ISTREAM(obj)->read = read;
  // eos, tell, seek and flush stay NULL, so their dispatchers answer fixed fallbacks for socket
  // streams.
  VE_ISTREAM(obj)->wait_for_data = istream_socket_wait_for_data;
  return obj;
}

ve_object_t* ostream_socket_create(const object_vtable_t* vt, int32_t sock,
                                   ve_ostream_write_t write) {
  return_value_if_fail(sock >= 0, NULL);
  ve_object_t* obj = ve_object_create(vt);
  return_value_if_fail(obj != NULL, NULL);
  ostream_state(VE_OSTREAM(obj))->sock = sock;
  // flush, seek and tell stay NULL for socket output streams.
  VE_OSTREAM(obj)->write = write;
  return obj;
}

typedef ve_object_t* (*socket_stream_create_t)(int32_t sock);

// The input/output stream that owns sock; NULL, with sock closed, when anything is missing.
ve_object_t* iostream_socket_create(const object_vtable_t* vt, int32_t sock,
                                    socket_stream_create_t create_istream,
                                    socket_stream_create_t create_ostream) {
  // A negative sock is refused without being closed; past this check every failure closes it.
  return_value_if_fail(sock >= 0, NULL);
  ve_object_t* obj = ve_object_create(vt);
  if (obj == NULL) {
    socket_close(sock);
    return NULL;
  }
  ve_iostream_tcp_t* s = self(obj);
  s->sock = sock;
  // Both children get the same socket number; only the parent closes it.
  s->istream = VE_ISTREAM(create_istream(sock));
  s->ostream = VE_OSTREAM(create_ostream(sock));
  if (s->istream == NULL || s->ostream == NULL) {
    // on_destroy closes sock and releases whichever child was made.
    ve_object_unref(obj);
    return NULL;
  }
  s->iostream.get_istream = iostream_socket_get_istream;
  s->iostream.get_ostream = iostream_socket_get_ostream;
  return obj;
}

// Stores the address in a UDP stream of the kind vt; anything else is refused.
template <typename T>
ret_t udp_set_addr(void* stream, const object_vtable_t* vt, const struct sockaddr_in* addr) {
  // Example: a TCP input stream passed here answers RET_BAD_PARAMS and nothing is stored.
  return_value_if_fail(stream != NULL && VE_OBJECT(stream)->vt == vt, RET_BAD_PARAMS);
  return_value_if_fail(addr != NULL, RET_BAD_PARAMS);
  ((T*)stream)->addr = *addr;
  return RET_OK;
}

}  // namespace

ve_object_t* ve_istream_tcp_create(int32_t sock) {
  return istream_socket_create(&s_istream_tcp_vtable, sock, istream_tcp_read);
}

ve_object_t* ve_ostream_tcp_create(int32_t sock) {
  return ostream_socket_create(&s_ostream_tcp_vtable, sock, ostream_tcp_write);
}

ve_object_t* ve_iostream_tcp_create(int32_t sock) {
  return iostream_socket_create(&s_iostream_tcp_vtable, sock, ve_istream_tcp_create,
                                ve_ostream_tcp_create);
}

ve_object_t* ve_istream_udp_create(int32_t sock) {
  return istream_socket_create(&s_istream_udp_vtable, sock, istream_udp_read);
}

ve_object_t* ve_ostream_udp_create(int32_t sock) {
  return ostream_socket_create(&s_ostream_udp_vtable, sock, ostream_udp_write);
}

ve_object_t* ve_iostream_udp_create_with_sock(int32_t sock) {
  return iostream_socket_create(&s_iostream_udp_vtable, sock, ve_istream_udp_create,
                                ve_ostream_udp_create);
}

ve_object_t* ve_iostream_udp_create(const char* host, int32_t port) {
  // NULL and -1 skip the bind below.
  return ve_iostream_udp_create_ex(host, port, NULL, -1);
}

ve_object_t* ve_iostream_udp_create_ex(const char* host, int32_t port, const char* local_host,
                                       int32_t local_port) {
  struct sockaddr_in addr;
  // The host is resolved before a socket exists, so a bad host answers NULL with nothing to close.
  return_value_if_fail(socket_resolve(host, port, &addr) != NULL, NULL);
  int32_t sock = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  return_value_if_fail(sock >= 0, NULL);
  // Binds only when a local host or a positive local port is given; with NULL and 0 the socket
  // stays unbound.
  if (local_host != NULL || local_port > 0) socket_bind_ex(sock, local_host, local_port);
  // From here the socket belongs to the new object; when this answers NULL, the helper has already
  // closed it.
  ve_object_t* obj = ve_iostream_udp_create_with_sock(sock);
  return_value_if_fail(obj != NULL, NULL);
  ve_iostream_udp_t* s = self(obj);
  // Both children get the target: the output sends to it, and the input keeps it until its first
  // read replaces it with a sender.
  ve_istream_udp_set_target_addr(s->istream, &addr);
  ve_ostream_udp_set_target_addr(s->ostream, &addr);
  return obj;
}

ret_t ve_istream_udp_set_target(ve_istream_t* stream, const char* host, int32_t port) {
  struct sockaddr_in addr;
  // An unresolvable host answers RET_BAD_PARAMS and leaves the stored address as it was.
  return_value_if_fail(socket_resolve(host, port, &addr) != NULL, RET_BAD_PARAMS);
  return ve_istream_udp_set_target_addr(stream, &addr);
}

ret_t ve_istream_udp_set_target_addr(ve_istream_t* stream, const struct sockaddr_in* addr) {
  // Only an input stream made by ve_istream_udp_create passes the class check inside.
  return udp_set_addr<ve_istream_udp_t>(stream, &s_istream_udp_vtable, addr);
}

ret_t ve_ostream_udp_set_target(ve_ostream_t* stream, const char* host, int32_t port) {
  struct sockaddr_in addr;
  return_value_if_fail(socket_resolve(host, port, &addr) != NULL, RET_BAD_PARAMS);
  return ve_ostream_udp_set_target_addr(stream, &addr);
}

ret_t ve_ostream_udp_set_target_addr(ve_ostream_t* stream, const struct sockaddr_in* addr) {
  // Only an output stream made by ve_ostream_udp_create passes the class check inside.
  return udp_set_addr<ve_ostream_udp_t>(stream, &s_ostream_udp_vtable, addr);
}
