#pragma once
// A thin layer over BSD sockets: descriptors are int32 values, a negative one means none.
#include <netinet/in.h>

#include "core/types_def.h"

// Prepares the process for socket work: a write to a closed peer then fails with EPIPE
// instead of ending the program.
ret_t socket_init(void);
ret_t socket_deinit(void);
ret_t socket_close(int32_t sock);
// RET_OK when sock becomes readable (a closed peer counts) within timeout_ms, else RET_TIMEOUT.
ret_t socket_wait_for_data(int32_t sock, uint32_t timeout_ms);
ret_t socket_set_blocking(int32_t sock, bool blocking);
// True when the calling thread's last error is set and is not a "try again".
bool socket_last_io_has_error(void);
struct sockaddr_in* socket_resolve(const char* host, int32_t port, struct sockaddr_in* addr);
ret_t socket_bind_ex(int32_t sock, const char* host, int32_t port);
ret_t socket_bind(int32_t sock, int32_t port);
int32_t tcp_listen(int32_t port);
int32_t tcp_accept(int32_t sock);
int32_t tcp_connect(const char* host, int32_t port);
int32_t udp_listen(int32_t port);
int32_t udp_connect(const char* host, int32_t port);
