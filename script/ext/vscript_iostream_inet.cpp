// Connects scripts to other hosts over TCP and UDP; any host and port a script names is
// reached, as talking to instruments on the network is what these functions are for.
#include "script/ext/vscript_iostream_inet.h"

#include "io/socket.h"
#include "io/stream_socket.h"

namespace {

// A host that is not a text or a port not above 0 answers BAD_PARAMS before any connection.
bool read_peer(const vscript_args_t* args, const char** host, int32_t* port) {
  *host = value_str(args->args);
  *port = value_int32(args->args + 1);
  return *host != NULL && *port > 0;
}

ret_t set_owned_stream(value_t* result, ve_object_t* stream) {
  value_set_object(result, stream);
  result->owns_payload = 1;
  return RET_OK;
}

ret_t func_iostream_tcp_create(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  value_reset(result);
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_iostream_tcp_create");
  const char* host = NULL;
  int32_t port = 0;
  if (!read_peer(args, &host, &port)) return RET_BAD_PARAMS;
  int32_t sock = tcp_connect(host, port);
  if (sock < 0) return RET_BAD_PARAMS;
  // The stream takes the socket, closing it itself when it can't be made.
  ve_object_t* stream = ve_iostream_tcp_create(sock);
  if (stream == NULL) return RET_BAD_PARAMS;
  return set_owned_stream(result, stream);
}

ret_t func_iostream_udp_create(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  value_reset(result);
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_iostream_udp_create");
  const char* host = NULL;
  int32_t port = 0;
  if (!read_peer(args, &host, &port)) return RET_BAD_PARAMS;
  ve_object_t* stream = ve_iostream_udp_create(host, port);
  if (stream == NULL) return RET_OK;
  return set_owned_stream(result, stream);
}

const vscript_func_table_item_t s_iostream_inet_funcs[] = {
    {"iostream_tcp_create", func_iostream_tcp_create},
    {"iostream_udp_create", func_iostream_udp_create},
    {NULL, NULL},
};

}  // namespace

ret_t vscript_iostream_inet_register(void) { return vscript_register_funcs(s_iostream_inet_funcs); }
