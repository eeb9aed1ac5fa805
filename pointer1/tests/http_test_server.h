// A small HTTP server on 127.0.0.1 for the update check's tests: it answers GET requests for the
// paths it was given and records the paths asked for.
#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace p1test {

class HttpTestServer {
  public:
    HttpTestServer();
    ~HttpTestServer();
    // The folder address of the server ("http://127.0.0.1:<port>/").
    QString base() const;
    // Serves `body` at `path` ("/Lucetra/LucetraServer.inf").
    void serve(const std::string& path, const QByteArray& body);
    std::vector<std::string> requests() const;

  private:
    void run();
    int listen_ = -1;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mu_;
    std::map<std::string, QByteArray> files_;
    std::vector<std::string> requests_;
};

} // namespace p1test
