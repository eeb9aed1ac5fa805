// One HTTP or HTTPS request on libcurl, with the body kept in memory (small descriptors only).
#pragma once

#include <QByteArray>

#include <atomic>
#include <functional>

namespace vx {

struct THttpRequest {
    QByteArray Url;
    bool Head = false;                         // HEAD instead of GET
    long TimeoutMs = 0;                        // whole request; 0: none
    long ConnectTimeoutMs = 0;                 // 0: libcurl's default
    QByteArray UserAgent;                      // empty: none sent
    bool NoCache = false;                      // ask proxies for a fresh copy
    qsizetype MaxBody = 1 << 20;               // a longer body ends the transfer
    const std::atomic<bool>* Cancel = nullptr; // set: the transfer ends early
    // Set: the body goes here piece by piece instead of into Body (MaxBody still bounds it);
    // returning false ends the transfer.
    std::function<bool(const char* Data, qsizetype Size)> Sink;
    // Set: told the bytes received so far and the announced length (-1 when none) as they come.
    std::function<void(qint64 Received, qint64 Total)> Progress;
};

struct THttpResult {
    bool Completed = false;    // the whole transfer succeeded
    bool Cancelled = false;    // ended by Cancel
    long Status = 0;           // the HTTP status, 0 when no answer came
    qint64 ContentLength = -1; // the announced length, -1 when none
    QByteArray Body;
};

// Performs the request, following up to 5 redirects within http and https; no other protocol
// is ever spoken, whatever the address or a redirect says.
THttpResult HttpFetch(const THttpRequest& Request);

} // namespace vx
