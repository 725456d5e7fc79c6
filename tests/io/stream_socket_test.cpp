/*
 * Tests the TCP and UDP streams from io/stream_socket.h over loopback sockets. The TCP fixture
 * connects with tcp_connect to a listener made by BoundLoopback, accepts the test's peer end,
 * closes the listener and wraps the client socket in a combined stream. The stream owns that
 * socket: releasing it closes the descriptor, as IsOpen confirms, so TearDown closes only the
 * peer. The UDP tests build their own streams and sockets, check which addresses the input stream
 * records and where writes go, and confirm the socket is closed or never made.
 */
#include "io/stream_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "core/platform.h"
#include "io/socket.h"

namespace {

// A datagram or stream socket bound to a port of 127.0.0.1 that the system picks.
int BoundLoopback(int type, struct sockaddr_in* addr) {
  // sin_port is 0 after zeroing, so bind lets the system choose, and getsockname writes the chosen
  // port into addr. Unlike FreePort, the socket stays open and keeps the port.
  int s = socket(AF_INET, type, 0);
  *addr = {};
  addr->sin_family = AF_INET;
  addr->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(*addr);
  // EXPECT rather than ASSERT, because the helper returns a value.
  EXPECT_EQ(bind(s, (struct sockaddr*)addr, sizeof(*addr)), 0);
  EXPECT_EQ(getsockname(s, (struct sockaddr*)addr, &len), 0);
  return s;
}

bool IsOpen(int fd) {
  // F_GETFD fails on a descriptor that is not open, so -1 means closed.
  return fcntl(fd, F_GETFD) != -1;
}

// A TCP stream over the client end of a loopback connection; the test holds the server end.
class StreamTcpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    struct sockaddr_in addr;
    int listener = BoundLoopback(SOCK_STREAM, &addr);
    ASSERT_EQ(listen(listener, 1), 0);
    sock_ = tcp_connect("127.0.0.1", ntohs(addr.sin_port));
    ASSERT_GE(sock_, 0);
    peer_ = accept(listener, NULL, NULL);
    // The listener's only job was to yield peer_, so it is closed straight after the accept.
    close(listener);
    ASSERT_GE(peer_, 0);
    io_ = ve_iostream_tcp_create(sock_);
    ASSERT_NE(io_, nullptr);
    in_ = ve_iostream_get_istream(VE_IOSTREAM(io_));
    out_ = ve_iostream_get_ostream(VE_IOSTREAM(io_));
  }
  void TearDown() override {
    if (io_ != NULL) ve_object_unref(io_);
    // peer_ is -1 when a test closed it itself.
    if (peer_ >= 0) close(peer_);
  }
  int32_t sock_ = -1;
  int peer_ = -1;
  ve_object_t* io_ = NULL;
  ve_istream_t* in_ = NULL;
  ve_ostream_t* out_ = NULL;
};

TEST_F(StreamTcpTest, OwnsItsSocketAndShowsItAsFd) {
  // All three constructors refuse descriptor -1.
  EXPECT_EQ(ve_iostream_tcp_create(-1), nullptr);
  EXPECT_EQ(ve_istream_tcp_create(-1), nullptr);
  EXPECT_EQ(ve_ostream_tcp_create(-1), nullptr);
  EXPECT_STREQ(ve_object_get_type(io_), "ve_iostream_tcp");
  EXPECT_STREQ(ve_object_get_type(VE_OBJECT(in_)), "ve_istream_tcp");
  EXPECT_STREQ(ve_object_get_type(VE_OBJECT(out_)), "ve_ostream_tcp");
  for (ve_object_t* obj : {io_, VE_OBJECT(in_), VE_OBJECT(out_)}) {
    EXPECT_EQ(ve_object_get_prop_int(obj, "fd", -1), sock_);
    EXPECT_TRUE(ve_object_get_prop_bool(obj, "is_ok", false));
    value_t v;
    // Socket streams have no is_eos property, unlike the file stream.
    EXPECT_EQ(ve_object_get_prop(obj, "is_eos", &v), RET_NOT_FOUND);
  }
  EXPECT_EQ(ve_istream_tell(in_), -1);
  EXPECT_EQ(ve_istream_seek(in_, 0), RET_NOT_IMPL);
  EXPECT_EQ(ve_ostream_tell(out_), -1);
  EXPECT_EQ(ve_ostream_seek(out_, 0), RET_NOT_IMPL);

  ve_object_unref(io_);
  // The stream is released here, so io_ is cleared to keep TearDown from releasing it again. The
  // socket it owned is then closed.
  io_ = NULL;
  EXPECT_FALSE(IsOpen(sock_));
}

TEST_F(StreamTcpTest, MovesBytesAndTakesAQuietPeerForAHealthyOne) {
  char buf[16];
  // Either 0 or -1 is accepted. is_ok stays true, so an empty read from a quiet peer is not taken
  // as a failure.
  EXPECT_LE(ve_istream_read(in_, buf, sizeof(buf)), 0);  // nothing yet: no waiting
  EXPECT_TRUE(ve_object_get_prop_bool(io_, "is_ok", false));
  // Nothing arrives within 50 ms, so read_len gives 0 and the stream is still healthy.
  EXPECT_EQ(ve_istream_read_len(in_, buf, 4, 50), 0);
  EXPECT_TRUE(ve_object_get_prop_bool(io_, "is_ok", false));

  EXPECT_EQ(ve_iostream_write_len(VE_IOSTREAM(io_), "ping", 4, 1000), 4);
  EXPECT_EQ(recv(peer_, buf, sizeof(buf), 0), 4);
  EXPECT_EQ(std::string(buf, 4), "ping");

  ASSERT_EQ(send(peer_, "pong", 4, 0), 4);
  EXPECT_EQ(ve_istream_wait_for_data(in_, 2000), RET_OK);
  EXPECT_EQ(ve_iostream_read_len(VE_IOSTREAM(io_), buf, 4, 2000), 4);
  EXPECT_EQ(std::string(buf, 4), "pong");
}

TEST_F(StreamTcpTest, PeerClosingMidReadEndsTheReadAndBreaksTheStream) {
  ASSERT_EQ(send(peer_, "abc", 3, 0), 3);
  close(peer_);
  peer_ = -1;
  char buf[16];
  // The data was sent before the close. read_len returns the 3 bytes without using up its 60 s
  // deadline, and both the input and the combined stream then report is_ok false.
  EXPECT_EQ(ve_istream_read_len(in_, buf, 10, 60000), 3);
  EXPECT_EQ(std::string(buf, 3), "abc");
  EXPECT_FALSE(ve_object_get_prop_bool(VE_OBJECT(in_), "is_ok", true));
  EXPECT_FALSE(ve_object_get_prop_bool(io_, "is_ok", true));
  // Once broken, later reads and line reads give 0 at once.
  EXPECT_EQ(ve_istream_read(in_, buf, sizeof(buf)), 0);
  EXPECT_EQ(ve_istream_read_line(in_, buf, sizeof(buf), 60000), 0);

  // Writing to the closed peer fails without ending the program.
  int32_t n = 1;
  // The first writes after the close can still succeed locally until the peer's reset arrives. The
  // loop tries up to 100 times, 5 ms apart, and stops at the first result of 0 or less.
  for (int i = 0; i < 100 && n > 0; i++) {
    n = ve_ostream_write(out_, "x", 1);
    sleep_ms(5);
  }
  EXPECT_LE(n, 0);
  EXPECT_FALSE(ve_object_get_prop_bool(VE_OBJECT(out_), "is_ok", true));
}

TEST(StreamUdp, HostThatDoesNotResolveMakesNoStreamAndNoSocket) {
  // dup returns the lowest free descriptor. It is closed again and compared after the failed
  // creates, so an equal number shows no socket was left open.
  int before = dup(0);
  close(before);
  EXPECT_EQ(ve_iostream_udp_create("", 9), nullptr);
  EXPECT_EQ(ve_iostream_udp_create(NULL, 9), nullptr);
  int after = dup(0);
  close(after);
  EXPECT_EQ(before, after);
  // A UDP stream cannot wrap descriptor -1.
  EXPECT_EQ(ve_iostream_udp_create_with_sock(-1), nullptr);
}

TEST(StreamUdp, WritesGoToTheTargetAndReadsRecordTheSender) {
  struct sockaddr_in peer_addr, other_addr;
  int peer = BoundLoopback(SOCK_DGRAM, &peer_addr);
  int other = BoundLoopback(SOCK_DGRAM, &other_addr);
  ve_object_t* io = ve_iostream_udp_create("127.0.0.1", ntohs(peer_addr.sin_port));
  ASSERT_NE(io, nullptr);
  EXPECT_STREQ(ve_object_get_type(io), "ve_iostream_udp");
  // The cast exposes addr, the address the input stream holds, and in->istream is its base stream.
  ve_istream_udp_t* in = (ve_istream_udp_t*)ve_iostream_get_istream(VE_IOSTREAM(io));
  ve_ostream_t* out = ve_iostream_get_ostream(VE_IOSTREAM(io));
  EXPECT_STREQ(ve_object_get_type(VE_OBJECT(in)), "ve_istream_udp");
  // addr starts out as the target address given at creation.
  EXPECT_EQ(in->addr.sin_port, peer_addr.sin_port);
  int32_t sock = ve_object_get_prop_int(io, "fd", -1);
  EXPECT_EQ(ve_object_get_prop_int(VE_OBJECT(out), "fd", -2), sock);

  EXPECT_EQ(ve_ostream_write_len(out, "ping", 4, 1000), 4);
  char buf[16];
  struct sockaddr_in from;
  socklen_t len = sizeof(from);
  // from receives the stream socket's own address, which the reply below is sent to.
  ASSERT_EQ(recvfrom(peer, buf, sizeof(buf), 0, (struct sockaddr*)&from, &len), 4);
  EXPECT_EQ(std::string(buf, 4), "ping");

  // Whoever sends, the input stream records them.
  ASSERT_EQ(sendto(other, "pong", 4, 0, (struct sockaddr*)&from, len), 4);
  EXPECT_EQ(ve_istream_read_len(&in->istream, buf, 4, 2000), 4);
  // The reply came from other rather than the target, and addr now carries other's port.
  EXPECT_EQ(in->addr.sin_port, other_addr.sin_port);

  // A new target takes the following writes.
  EXPECT_EQ(ve_ostream_udp_set_target(out, "127.0.0.1", ntohs(other_addr.sin_port)), RET_OK);
  EXPECT_EQ(ve_ostream_write(out, "x", 1), 1);
  EXPECT_EQ(socket_wait_for_data(other, 2000), RET_OK);
  EXPECT_EQ(recv(other, buf, sizeof(buf), 0), 1);
  // An empty host and a NULL stream are both refused as bad parameters.
  EXPECT_EQ(ve_ostream_udp_set_target(out, "", 1), RET_BAD_PARAMS);
  EXPECT_EQ(ve_ostream_udp_set_target(NULL, "127.0.0.1", 1), RET_BAD_PARAMS);
  EXPECT_EQ(ve_istream_udp_set_target(&in->istream, "127.0.0.1", 7), RET_OK);
  // addr is kept in network byte order, hence ntohs.
  EXPECT_EQ(ntohs(in->addr.sin_port), 7);
  EXPECT_EQ(ve_istream_udp_set_target_addr(NULL, &peer_addr), RET_BAD_PARAMS);
  // Only a UDP stream takes an address.
  EXPECT_EQ(ve_ostream_udp_set_target_addr(VE_OSTREAM(in), &peer_addr), RET_BAD_PARAMS);

  ve_object_unref(io);
  // Releasing the stream closes its socket.
  EXPECT_FALSE(IsOpen(sock));
  close(peer);
  close(other);
}

TEST(StreamUdp, BindsToTheLocalPortWhenOneIsGiven) {
  struct sockaddr_in local;
  int probe = BoundLoopback(SOCK_DGRAM, &local);
  close(probe);  // its port is now free
  ve_object_t* io =
      ve_iostream_udp_create_ex("127.0.0.1", 9, "127.0.0.1", ntohs(local.sin_port));
  ASSERT_NE(io, nullptr);
  struct sockaddr_in bound;
  socklen_t len = sizeof(bound);
  // The descriptor behind the "fd" property is bound to the requested local port.
  ASSERT_EQ(getsockname(ve_object_get_prop_int(io, "fd", -1), (struct sockaddr*)&bound, &len), 0);
  EXPECT_EQ(bound.sin_port, local.sin_port);
  ve_object_unref(io);
}

}  // namespace
