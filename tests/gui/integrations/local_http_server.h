#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>

// A tiny HTTP/1.0 server on 127.0.0.1 with a free port, answering fixed routes; one request per
// connection. A route may answer only after a delay.
class LocalHttpServer final : public QObject {
  Q_OBJECT

 public:
  struct Route {
    int status = 200;
    QByteArray contentType = "text/html";
    QByteArray body;
    int delayMs = 0;
  };

  LocalHttpServer();

  void Add(const QByteArray& pathAndQuery, Route route) { m_routes.insert(pathAndQuery, route); }
  QByteArray Address(const QByteArray& pathAndQuery) const;
  // Request targets in the order they arrived.
  const QList<QByteArray>& Requests() const { return m_requests; }

 private:
  void Answer(class QTcpSocket* socket);

  QTcpServer m_server;
  QMap<QByteArray, Route> m_routes;
  QList<QByteArray> m_requests;
};
