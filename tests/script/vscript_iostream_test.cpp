// TCP and UDP streams from scripts against loopback peers, and the sides of an input/output
// stream that a script keeps longer than the stream.
#include "script/ext/vscript_iostream.h"

#include <sys/socket.h>
#include <unistd.h>

#include "io/socket.h"
#include "script/ext/vscript_iostream_inet.h"
#include "script/ext/vscript_istream.h"
#include "script/ext/vscript_ostream.h"
#include "script/support/script_fixture.h"

namespace {

class IostreamTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    socket_init();
    ASSERT_EQ(vscript_iostream_register(), RET_OK);
    ASSERT_EQ(vscript_iostream_inet_register(), RET_OK);
    ASSERT_EQ(vscript_istream_register(), RET_OK);
    ASSERT_EQ(vscript_ostream_register(), RET_OK);
  }
  void TearDown() override {
    if (listener_ >= 0) socket_close(listener_);
    ScriptTest::TearDown();
  }
  // A loopback socket on a port the system picks, named "port" for the script.
  int32_t loopback_socket(int type) {
    int32_t sock = socket(AF_INET, type, 0);
    EXPECT_GE(sock, 0);
    struct sockaddr_in addr;
    memset(&addr, 0, sizeof(addr));
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    EXPECT_EQ(bind(sock, (struct sockaddr*)&addr, len), 0);
    EXPECT_EQ(getsockname(sock, (struct sockaddr*)&addr, &len), 0);
    ve_object_set_prop_int(obj_, "port", ntohs(addr.sin_port));
    return sock;
  }
  void listen_on_loopback() {
    listener_ = loopback_socket(SOCK_STREAM);
    ASSERT_EQ(listen(listener_, 4), 0);
  }
  int32_t listener_ = -1;
};

}  // namespace

// The peer answers what it was sent; the script reads the answer back.
TEST_F(IostreamTest, TalksToATcpPeer) {
  listen_on_loopback();
  run("io = iostream_tcp_create('127.0.0.1', port); o = iostream_get_ostream(io); "
      "ostream_write_string(o, 'ping')");
  EXPECT_EQ(text(), "4");
  // the connection waited in the backlog; the peer takes it and finds the bytes
  int32_t peer = accept(listener_, NULL, NULL);
  ASSERT_GE(peer, 0);
  char buf[8] = {0};
  EXPECT_EQ(recv(peer, buf, 4, MSG_WAITALL), 4);
  EXPECT_STREQ(buf, "ping");
  socket_close(peer);
}

TEST_F(IostreamTest, ReadsWhatThePeerSent) {
  listen_on_loopback();
  // The peer is connected before the script reads: the connection waits in the backlog.
  run("iostream_tcp_create('127.0.0.1', port)");
  ASSERT_EQ(value_.type, (uint32_t)VALUE_TYPE_OBJECT);
  ve_object_t* io = ve_object_ref(value_.value.object);
  int32_t peer = accept(listener_, NULL, NULL);
  ASSERT_GE(peer, 0);
  ASSERT_EQ(send(peer, "hi\nrest", 7, 0), 7);
  ve_object_set_prop_object(obj_, "io", io);
  run("istream_read_line(iostream_get_istream(io), 10, 2000)");
  EXPECT_EQ(text(), "hi\n");
  // a closed peer ends the reads with what arrived
  socket_close(peer);
  run("istream_read_string(iostream_get_istream(io), 100, 2000)");
  EXPECT_EQ(text(), "rest");
  ve_object_set_prop_int(obj_, "io", 0);
  ve_object_unref(io);
}

// A side kept after its stream went answers like a stream that can do nothing.
TEST_F(IostreamTest, SideOutlivingItsStreamDoesNothing) {
  listen_on_loopback();
  run("i = iostream_get_istream(iostream_tcp_create('127.0.0.1', port)); "
      "istream_read_string(i, 4)");
  EXPECT_EQ(text(), "0");  // no read operation: FAIL, nothing read
  run("o = iostream_get_ostream(iostream_tcp_create('127.0.0.1', port)); "
      "ostream_write_string(o, 'x')");
  EXPECT_EQ(text(), "0");
}

TEST_F(IostreamTest, UnreachablePeersGiveNoStream) {
  const char* const cases[] = {
      "iostream_tcp_create('127.0.0.1', 0)",
      "iostream_tcp_create(5, 80)",
      "iostream_udp_create('127.0.0.1', -1)",
  };
  for (const char* code : cases) {
    run(code);
    EXPECT_EQ(value_.type, (uint32_t)VALUE_TYPE_INVALID) << code;
    EXPECT_EQ(error_code(), 0u) << code;
  }
}

TEST_F(IostreamTest, UdpSendsDatagrams) {
  int32_t receiver = loopback_socket(SOCK_DGRAM);
  run("var io = iostream_udp_create('127.0.0.1', port); "
      "ostream_write_string(iostream_get_ostream(io), 'dgram')");
  EXPECT_EQ(text(), "5");
  char buf[16] = {0};
  EXPECT_EQ(recv(receiver, buf, sizeof(buf), MSG_DONTWAIT), 5);  // loopback delivers at once
  EXPECT_STREQ(buf, "dgram");
  socket_close(receiver);
}

TEST_F(IostreamTest, ArgumentFaultsAreRecorded) {
  const char* const cases[][2] = {
      {"iostream_get_istream()", "args->size == 1 not satisfied."},
      {"iostream_get_ostream(5)", "iostream != NULL not satisfied."},
      {"iostream_tcp_create('127.0.0.1')", "args->size == 2 not satisfied."},
      {"iostream_udp_create()", "args->size == 2 not satisfied."},
  };
  for (const auto& c : cases) {
    run(c[0]);
    EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS) << c[0];
    EXPECT_EQ(error_message(), c[1]) << c[0];
  }
}
