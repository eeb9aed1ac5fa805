#include "platform/httpfetch.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace vx {

namespace {

struct TSink {
    QByteArray* Body;
    qsizetype Max;
};

size_t Collect(char* data, size_t size, size_t count, void* target) {
    auto* sink = static_cast<TSink*>(target);
    const size_t n = size * count;
    if (sink->Body->size() + static_cast<qsizetype>(n) > sink->Max) return 0;
    sink->Body->append(data, static_cast<qsizetype>(n));
    return n;
}

int CancelCheck(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* flag = static_cast<const std::atomic<bool>*>(cancel);
    return flag && flag->load() ? 1 : 0;
}

} // namespace

THttpResult HttpFetch(const THttpRequest& Request) {
    THttpResult result;
    static std::once_flag global;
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
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    if (Request.TimeoutMs > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, Request.TimeoutMs);
    if (Request.ConnectTimeoutMs > 0)
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, Request.ConnectTimeoutMs);
    if (!Request.UserAgent.isEmpty()) curl_easy_setopt(c, CURLOPT_USERAGENT, Request.UserAgent.constData());
    if (Request.NoCache) {
        headers.reset(
            curl_slist_append(curl_slist_append(nullptr, "Cache-Control: no-cache"), "Pragma: no-cache"));
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    }
    curl_easy_setopt(c, CURLOPT_NOBODY, Request.Head ? 1L : 0L);
    TSink sink{&result.Body, Request.MaxBody};
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, CancelCheck);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(Request.Cancel));
    const CURLcode rc = curl_easy_perform(c);
    result.Completed = rc == CURLE_OK;
    result.Cancelled = rc == CURLE_ABORTED_BY_CALLBACK;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.Status);
    curl_off_t length = -1;
    curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    result.ContentLength = length;
    return result;
}

} // namespace vx
