/*
 * Runs one blocking transfer on a fresh libcurl easy handle. HttpFetch copies the request's
 * settings into the handle; while curl_easy_perform runs, libcurl calls Collect with body data and
 * TransferInfo for progress and cancellation. Both can end the transfer by their return value, and
 * the outcome is then read back into the result.
 */
#include "platform/httpfetch.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace vx {

namespace {

struct TSink {
    QByteArray* Body;
    const THttpRequest* Request;
    // Counts for both destinations, since Body stays empty when the request has its own Sink.
    qsizetype Received = 0;
};

// libcurl takes a return value other than the size offered as a write error and ends the transfer.
// With MaxBody 100 and 90 bytes received, a piece of 10 is accepted and one of 11 refused whole.
size_t Collect(char* data, size_t size, size_t count, void* target) {
    auto* sink = static_cast<TSink*>(target);
    const auto n = static_cast<qsizetype>(size * count);
    if (sink->Received + n > sink->Request->MaxBody) return 0;
    sink->Received += n;
    if (sink->Request->Sink) return sink->Request->Sink(data, n) ? static_cast<size_t>(n) : 0;
    sink->Body->append(data, n);
    return static_cast<size_t>(n);
}

// libcurl passes a total of 0 while the length is unknown, hence the -1. A non-zero return aborts
// the transfer, which HttpFetch reports as Cancelled.
int TransferInfo(void* target, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    const auto* request = static_cast<const THttpRequest*>(target);
    if (request->Progress)
        request->Progress(static_cast<qint64>(now), total > 0 ? static_cast<qint64>(total) : -1);
    return request->Cancel && request->Cancel->load() ? 1 : 0;
}

} // namespace

THttpResult HttpFetch(const THttpRequest& Request) {
    THttpResult result;
    static std::once_flag global;
    // Concurrent first callers wait here until the global set-up is done.
    std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return result;
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, Request.Url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    // Keeps libcurl from using signals for time-outs, which does not suit a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    if (Request.TimeoutMs > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, Request.TimeoutMs);
    if (Request.ConnectTimeoutMs > 0)
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, Request.ConnectTimeoutMs);
    if (!Request.UserAgent.isEmpty()) curl_easy_setopt(c, CURLOPT_USERAGENT, Request.UserAgent.constData());
    if (Request.NoCache) {
        // libcurl does not copy the list, so `headers` has to live until the transfer is over.
        headers.reset(
            curl_slist_append(curl_slist_append(nullptr, "Cache-Control: no-cache"), "Pragma: no-cache"));
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    }
    curl_easy_setopt(c, CURLOPT_NOBODY, Request.Head ? 1L : 0L);
    TSink sink{&result.Body, &Request};
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    // Without this libcurl would not call TransferInfo, and Cancel would go unnoticed.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, TransferInfo);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<THttpRequest*>(&Request));
    const CURLcode rc = curl_easy_perform(c);
    result.Completed = rc == CURLE_OK;
    result.Cancelled = rc == CURLE_ABORTED_BY_CALLBACK;
    // Read whatever the outcome. An HTTP error such as 404 still counts as Completed, so callers
    // have to check Status as well.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.Status);
    curl_off_t length = -1;
    curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    result.ContentLength = length;
    return result;
}

} // namespace vx
