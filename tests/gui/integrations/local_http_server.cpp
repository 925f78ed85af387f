/*
 * Serves fixed answers to tests over a real socket, driven by the event loop of the thread it
 * lives in. Routes are looked up when a request arrives, so they must be added before it.
 */
#include "local_http_server.h"

#include <QTcpSocket>
#include <QTimer>

LocalHttpServer::LocalHttpServer() {
  // Port 0 lets the system pick a free one; Address() reports it.
  m_server.listen(QHostAddress::LocalHost, 0);
  connect(&m_server, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
      socket->setParent(this);
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Answer(socket); });
    }
  });
}

QByteArray LocalHttpServer::Address(const QByteArray& pathAndQuery) const {
  return "http://127.0.0.1:" + QByteArray::number(m_server.serverPort()) + pathAndQuery;
}

void LocalHttpServer::Answer(QTcpSocket* socket) {
  // readyRead can come several times: wait for a full first line, and ignore the headers after it.
  if (!socket->canReadLine() || socket->property("answered").toBool()) {
    return;
  }
  socket->setProperty("answered", true);
  const QList<QByteArray> requestLine = socket->readLine().trimmed().split(' ');
  // "GET /a?b=1 HTTP/1.1" gives "/a?b=1"; a line without a second part gives an empty target and
  // so 404.
  const QByteArray target = requestLine.value(1);
  m_requests.append(target);
  const auto found = m_routes.constFind(target);
  const Route route = found == m_routes.cend() ? Route{404, "text/plain", "not found"} : *found;
  // With the socket as context, the delayed answer is dropped if the socket is gone.
  QTimer::singleShot(route.delayMs, socket, [socket, route] {
    socket->write("HTTP/1.0 " + QByteArray::number(route.status) +
                  " X\r\nContent-Type: " + route.contentType +
                  "\r\nContent-Length: " + QByteArray::number(route.body.size()) +
                  "\r\nConnection: close\r\n\r\n" + route.body);
    socket->disconnectFromHost();
  });
}
