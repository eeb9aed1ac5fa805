#include "pointer1/shell/http_download.h"

#include "platform/httpfetch.h"

#include <QFile>

#include <algorithm>

namespace vx::p1 {

DownloadResult downloadToFile(const QString& address, const QString& file, const std::atomic<bool>* cancel) {
    DownloadResult result;
    if (address.isEmpty()) return result;
    vx::THttpRequest request;
    request.Url = address.toUtf8();
    request.UserAgent = "Update search";
    request.NoCache = true;
    request.ConnectTimeoutMs = 10000;
    request.TimeoutMs = 30000;
    request.Cancel = cancel;
    const vx::THttpResult answer = vx::HttpFetch(request);
    if (answer.Cancelled) return result;
    // A failed transfer after the headers still counts as answered: what came is kept.
    if (answer.Status < 200 || answer.Status >= 400) return result;
    result.requested = true;
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return result;
    // Only what the server announced is kept; without an announced length the file stays empty.
    const qsizetype keep =
        answer.ContentLength > 0 ? std::min<qsizetype>(answer.Body.size(), answer.ContentLength) : 0;
    result.fileMade = out.write(answer.Body.constData(), keep) == keep;
    return result;
}

} // namespace vx::p1
