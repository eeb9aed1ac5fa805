#include "pointer1/shell/http_download.h"

#include <QFile>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace vx::p1 {

namespace {

// Descriptors are a few lines of text: anything larger is not one.
constexpr curl_off_t kMaxDescriptorBytes = 1 << 20;

size_t collect(char* data, size_t size, size_t count, void* target) {
    auto* bytes = static_cast<QByteArray*>(target);
    const size_t n = size * count;
    if (bytes->size() + static_cast<qsizetype>(n) > kMaxDescriptorBytes) return 0;
    bytes->append(data, static_cast<qsizetype>(n));
    return n;
}

int progress(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* flag = static_cast<const std::atomic<bool>*>(cancel);
    return flag && flag->load() ? 1 : 0;
}

} // namespace

DownloadResult downloadToFile(const QString& address, const QString& file, const std::atomic<bool>* cancel) {
    DownloadResult result;
    if (address.isEmpty()) return result;
    static std::once_flag global;
    std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return result;
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
        curl_slist_append(curl_slist_append(nullptr, "Cache-Control: no-cache"), "Pragma: no-cache"),
        curl_slist_free_all);
    const QByteArray url = address.toUtf8();
    QByteArray body;
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Update search");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));
    const CURLcode rc = curl_easy_perform(c);
    if (rc == CURLE_ABORTED_BY_CALLBACK) return result;
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // A failed transfer after the headers still counts as answered: what came is kept.
    if (status < 200 || status >= 400) return result;
    result.requested = true;
    curl_off_t length = -1;
    curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    (void)rc;
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return result;
    // Only what the server announced is kept; without an announced length the file stays empty.
    const qsizetype keep = length > 0 ? std::min<qsizetype>(body.size(), static_cast<qsizetype>(length)) : 0;
    result.fileMade = out.write(body.constData(), keep) == keep;
    return result;
}

} // namespace vx::p1
