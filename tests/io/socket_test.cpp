/*
 * Exercises the io/socket.h helpers on real loopback sockets: waiting for data with a time-out,
 * blocking mode, error reporting, address resolution, binding, TCP connect and listen failures,
 * and a UDP round trip. The fixture builds a connected TCP pair before each test (a listener on a
 * system-picked port, a client connected by the name "localhost", and the accepted server end) and
 * closes all three afterwards. A test that closes an end early sets its field to -1, so TearDown
 * then hands -1 to socket_close. Tests that need no pair use plain TEST and make their own
 * sockets.
 */
#include "io/socket.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/time_now.h"

namespace {

// A port that was free a moment ago (the system picks it).
int32_t FreePort(int type) {
  int s = socket(AF_INET, type, 0);
  struct sockaddr_in addr = {};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(addr);
  // sin_port is still 0 from the zero initialiser, so bind lets the system choose a free port, and
  // getsockname reads back the one it chose.
  bind(s, (struct sockaddr*)&addr, sizeof(addr));
  getsockname(s, (struct sockaddr*)&addr, &len);
  // The probe socket is closed before returning, so the port is free for the caller to listen on,
  // or, in ConnectFailures, has nobody listening.
  close(s);
  return ntohs(addr.sin_port);
}

class SocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(socket_init(), RET_OK);
    int32_t port = FreePort(SOCK_STREAM);
    listener_ = tcp_listen(port);
    ASSERT_GE(listener_, 0);
    client_ = tcp_connect("localhost", port);
    ASSERT_GE(client_, 0);
    // The accept comes after the connect, so a connection is already pending for the listener to
    // hand over.
    server_ = tcp_accept(listener_);
    ASSERT_GE(server_, 0);
  }
  void TearDown() override {
    socket_close(client_);
    socket_close(server_);
    socket_close(listener_);
  }
  int32_t listener_ = -1, client_ = -1, server_ = -1;
};

TEST_F(SocketTest, WaitForDataSeesDataAndAClosedPeer) {
  // With nothing sent, both a zero time-out and a 30 ms wait answer RET_TIMEOUT.
  EXPECT_EQ(socket_wait_for_data(client_, 0), RET_TIMEOUT);
  EXPECT_EQ(socket_wait_for_data(client_, 30), RET_TIMEOUT);
  ASSERT_EQ(send(server_, "hi", 2, 0), 2);
  EXPECT_EQ(socket_wait_for_data(client_, 1000), RET_OK);
  char buf[4];
  // Two bytes were sent and buf has room for 4, so recv returns just the 2 that arrived.
  EXPECT_EQ(recv(client_, buf, sizeof(buf), 0), 2);

  socket_close(server_);
  server_ = -1;
  // After the server end closes, the client still counts as readable (RET_OK), yet recv returns 0
  // for end of stream. The wait alone cannot tell data from a closed peer.
  EXPECT_EQ(socket_wait_for_data(client_, 1000), RET_OK);
  EXPECT_EQ(recv(client_, buf, sizeof(buf), 0), 0);
  // Writing to the closed peer fails instead of ending the process.
  send(client_, "x", 1, 0);
  // The first send is accepted locally. The pause gives the peer's reset time to arrive, so the
  // second send fails with EPIPE.
  usleep(10000);
  EXPECT_EQ(send(client_, "x", 1, 0), -1);
  EXPECT_EQ(errno, EPIPE);
}

TEST_F(SocketTest, WaitForDataTakesDescriptorsBeyondTheSelectSetSize) {
  struct rlimit lim;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &lim), 0);
  // 1500 lies above the usual 1024-descriptor select set size, so a descriptor this high does not
  // fit in an fd_set.
  const int high = 1500;
  // The soft limit is raised to the hard limit when needed. If even the hard limit cannot hold
  // descriptor 1500, the test is skipped.
  if (lim.rlim_cur <= (rlim_t)high) {
    if (lim.rlim_max <= (rlim_t)high) GTEST_SKIP() << "descriptor limit too low";
    lim.rlim_cur = lim.rlim_max;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lim), 0);
  }
  // dup2 makes descriptor 1500 a second handle on the client socket, so data from server_ shows on
  // it. Only this copy is closed here, and client_ stays for TearDown.
  ASSERT_EQ(dup2(client_, high), high);
  EXPECT_EQ(socket_wait_for_data(high, 0), RET_TIMEOUT);
  ASSERT_EQ(send(server_, "x", 1, 0), 1);
  EXPECT_EQ(socket_wait_for_data(high, 1000), RET_OK);
  socket_close(high);
}

// A descriptor that is no socket is an error: answered at once, not after the time-out.
TEST(Socket, WaitForDataOnNoDescriptorAnswersAtOnce) {
  uint64_t start = time_now_ms();
  // The error comes back as RET_TIMEOUT, the same code as a real time-out. Only the elapsed-time
  // bound tells the two apart.
  EXPECT_EQ(socket_wait_for_data(-1, 10000), RET_TIMEOUT);
  EXPECT_LT(time_now_ms() - start, 5000u);
}

TEST_F(SocketTest, NonBlockingReadAsksToTryAgain) {
  EXPECT_EQ(socket_set_blocking(client_, false), RET_OK);
  EXPECT_NE(fcntl(client_, F_GETFL) & O_NONBLOCK, 0);
  char c;
  // In non-blocking mode with nothing sent, recv returns -1 at once, and socket_last_io_has_error
  // must not count that as an error.
  EXPECT_EQ(recv(client_, &c, 1, 0), -1);
  EXPECT_FALSE(socket_last_io_has_error());
  EXPECT_EQ(socket_set_blocking(client_, true), RET_OK);
  EXPECT_EQ(fcntl(client_, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_EQ(socket_set_blocking(-1, true), RET_BAD_PARAMS);
  // socket_last_io_has_error judges errno: EBADF counts as an error and 0 does not.
  errno = EBADF;
  EXPECT_TRUE(socket_last_io_has_error());
  errno = 0;
  EXPECT_FALSE(socket_last_io_has_error());
}

TEST(Socket, ResolveAndBindChecks) {
  struct sockaddr_in addr;
  ASSERT_EQ(socket_resolve("127.0.0.1", 80, &addr), &addr);
  EXPECT_EQ(addr.sin_family, AF_INET);
  EXPECT_EQ(ntohs(addr.sin_port), 80);
  EXPECT_EQ(ntohl(addr.sin_addr.s_addr), INADDR_LOOPBACK);
  // A NULL or empty host makes socket_resolve return nullptr instead of the address it was given.
  EXPECT_EQ(socket_resolve(NULL, 80, &addr), nullptr);
  EXPECT_EQ(socket_resolve("", 80, &addr), nullptr);

  int s = socket(AF_INET, SOCK_STREAM, 0);
  // Port 0 and descriptor -1 are refused as bad parameters. An empty host in socket_bind_ex is
  // RET_FAIL, and it leaves s unbound, so the next bind on s succeeds.
  EXPECT_EQ(socket_bind(s, 0), RET_BAD_PARAMS);
  EXPECT_EQ(socket_bind(-1, 80), RET_BAD_PARAMS);
  EXPECT_EQ(socket_bind_ex(s, "", FreePort(SOCK_STREAM)), RET_FAIL);
  EXPECT_EQ(socket_bind_ex(s, "127.0.0.1", FreePort(SOCK_STREAM)), RET_OK);
  socket_close(s);
}

TEST(Socket, ConnectFailures) {
  EXPECT_EQ(tcp_connect("", 80), -1);
  EXPECT_EQ(tcp_connect(NULL, 80), -1);
  // FreePort closed its socket, so nobody listens on that port and the connect fails with -1. A
  // listen on port 0 is refused the same way.
  EXPECT_EQ(tcp_connect("127.0.0.1", FreePort(SOCK_STREAM)), -1);
  EXPECT_EQ(tcp_listen(0), -1);
}

TEST(Socket, UdpPairTalksBothWays) {
  int32_t port = FreePort(SOCK_DGRAM);
  int32_t server = udp_listen(port);
  ASSERT_GE(server, 0);
  int32_t client = udp_connect("127.0.0.1", port);
  ASSERT_GE(client, 0);
  ASSERT_EQ(send(client, "ping", 4, 0), 4);
  ASSERT_EQ(socket_wait_for_data(server, 1000), RET_OK);
  char buf[8];
  struct sockaddr_in from;
  socklen_t len = sizeof(from);
  // recvfrom records the client's address in from, and the reply to the client is sent to that
  // address.
  ASSERT_EQ(recvfrom(server, buf, sizeof(buf), 0, (struct sockaddr*)&from, &len), 4);
  ASSERT_EQ(sendto(server, "pong", 4, 0, (struct sockaddr*)&from, len), 4);
  ASSERT_EQ(socket_wait_for_data(client, 1000), RET_OK);
  EXPECT_EQ(recv(client, buf, sizeof(buf), 0), 4);
  EXPECT_EQ(memcmp(buf, "pong", 4), 0);
  socket_close(client);
  socket_close(server);
}

}  // namespace
