/*
 * Gives tests loopback ports and a server whose answers break off. Binding to port 0 lets the
 * system choose the port: the server keeps that socket and listens on it, while FreePort closes it
 * and returns the number.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

namespace mv::testing {

// A socket bound to a free port of 127.0.0.1, not yet listening.
inline int BindLoopback(int& port) {
  // Close-on-exec keeps the socket out of programs that the tests start, which would otherwise
  // hold the port open.
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("cannot bind a loopback port");
  }
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  // The bind used port 0, so the real number is read back and turned from network to host byte
  // order.
  port = ntohs(address.sin_port);
  return fd;
}

// A port of 127.0.0.1 that nothing listens on (it was free a moment ago).
inline int FreePort() {
  int port = 0;
  ::close(BindLoopback(port));
  return port;
}

// Answers each connection with a 200 whose body stops halfway through its announced length.
class BrokenTransferServer {
 public:
  BrokenTransferServer() {
    m_fd = BindLoopback(m_port);
    ::listen(m_fd, 4);
    // Started after listen, so clients can connect as soon as the constructor returns.
    m_thread = std::thread([this] { Serve(); });
  }
  // The shutdown wakes a blocked accept4, and the flag stops the loop. The socket is closed after
  // the join, so its number cannot be reused while the thread still works with it.
  ~BrokenTransferServer() {
    m_stop = true;
    ::shutdown(m_fd, SHUT_RDWR);
    m_thread.join();
    ::close(m_fd);
  }
  BrokenTransferServer(const BrokenTransferServer&) = delete;
  BrokenTransferServer& operator=(const BrokenTransferServer&) = delete;

  int port() const { return m_port; }

 private:
  void Serve() {
    while (!m_stop) {
      int client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) return;
      char request[4096];
      // The request is read first, because closing a socket with unread data can reset the
      // connection and lose the answer.
      [[maybe_unused]] ssize_t got = ::recv(client, request, sizeof request, 0);
      // Announces 4000 bytes but carries 2000, so the client sees the connection end early.
      std::string answer =
          "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 4000\r\n"
          "Connection: close\r\n\r\n" +
          std::string(2000, 'x');
      // MSG_NOSIGNAL keeps a client that has already left from ending the test process with
      // SIGPIPE.
      [[maybe_unused]] ssize_t sent = ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
      ::close(client);
    }
  }

  int m_fd = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

}  // namespace mv::testing
