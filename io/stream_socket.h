#pragma once
// Sockets behind the stream interfaces: a TCP input/output stream over a connected stream
// socket and a UDP one over a datagram socket with a remote address. Each input/output stream
// owns its socket and its two streams and closes the socket when it is destroyed. Reads and
// writes never block: nothing waiting answers at once, and the length-bound operations of the
// stream interfaces do the waiting.
#include <netinet/in.h>

#include "io/stream.h"

typedef struct _ve_iostream_tcp_t {
  ve_iostream_t iostream;
  int32_t sock;
  ve_istream_t* istream;
  ve_ostream_t* ostream;
} ve_iostream_tcp_t;

typedef ve_iostream_tcp_t ve_iostream_udp_t;

// The streams borrow the socket of their input/output stream.
typedef struct _ve_istream_tcp_t {
  ve_istream_t istream;
  int32_t sock;
  uint8_t broken;
} ve_istream_tcp_t;

typedef struct _ve_ostream_tcp_t {
  ve_ostream_t ostream;
  int32_t sock;
  uint8_t broken;
} ve_ostream_tcp_t;

// addr: the remote address given at creation, replaced by the sender's at every read.
typedef struct _ve_istream_udp_t {
  ve_istream_t istream;
  int32_t sock;
  uint8_t broken;
  struct sockaddr_in addr;
} ve_istream_udp_t;

// addr: where every write goes.
typedef struct _ve_ostream_udp_t {
  ve_ostream_t ostream;
  int32_t sock;
  uint8_t broken;
  struct sockaddr_in addr;
} ve_ostream_udp_t;

// Takes the socket: it is closed with the stream, or at once when no stream can be made.
ve_object_t* ve_iostream_tcp_create(int32_t sock);
ve_object_t* ve_istream_tcp_create(int32_t sock);
ve_object_t* ve_ostream_tcp_create(int32_t sock);

ve_object_t* ve_iostream_udp_create(const char* host, int32_t port);
// Binds to the local host or port when one is given (local_host non-NULL or local_port > 0).
ve_object_t* ve_iostream_udp_create_ex(const char* host, int32_t port, const char* local_host,
                                       int32_t local_port);
ve_object_t* ve_iostream_udp_create_with_sock(int32_t sock);
ve_object_t* ve_istream_udp_create(int32_t sock);
ve_object_t* ve_ostream_udp_create(int32_t sock);

ret_t ve_istream_udp_set_target(ve_istream_t* stream, const char* host, int32_t port);
ret_t ve_istream_udp_set_target_addr(ve_istream_t* stream, const struct sockaddr_in* addr);
ret_t ve_ostream_udp_set_target(ve_ostream_t* stream, const char* host, int32_t port);
ret_t ve_ostream_udp_set_target_addr(ve_ostream_t* stream, const struct sockaddr_in* addr);
