/*
 * Sends CUPS a delete request for a queue and sorts the answer into removed, absent or failed. A
 * printer name passes through QueueName before RemoveQueue gets it; the results then go to
 * ResultLine for the report and to AllRemoved for the verdict. An absent queue is no failure, so
 * removing twice still succeeds.
 */
#include "vprinter/morvesk/queue_removal.h"

#include <cups/cups.h>

#include <algorithm>

namespace vx::vprinter {

QString QueueName(const QString& PrinterName) {
    QString q = PrinterName;
    q.replace(QLatin1Char(' '), QLatin1Char('_'));
    return q;
}

TQueueResult RemoveQueue(const QString& Queue) {
    TQueueResult r;
    r.queue = Queue;
    char uri[HTTP_MAX_URI];
    // "localhost" is only part of the queue's name in the request; the connection itself is chosen
    // by CUPS_HTTP_DEFAULT below.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     Queue.toUtf8().constData());
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_DELETE_PRINTER);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    // cupsDoRequest frees the request itself, so only the answer is deleted here; the outcome is
    // read from cupsLastError.
    ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/"));
    const ipp_status_t status = cupsLastError();
    // The successful statuses are the lowest ones, so an answer that succeeded with ignored or
    // conflicting attributes counts as removed too.
    if (status <= IPP_STATUS_OK_CONFLICTING) {
        r.outcome = TQueueResult::Removed;
    } else if (status == IPP_STATUS_ERROR_NOT_FOUND) {
        r.outcome = TQueueResult::Absent;
    } else {
        r.outcome = TQueueResult::Failed;
        const QString detail = QString::fromUtf8(cupsLastErrorString());
        if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
            r.error = QStringLiteral("the print server cannot be reached: %1").arg(detail);
        else if (status == IPP_STATUS_ERROR_FORBIDDEN || status == IPP_STATUS_ERROR_NOT_AUTHORIZED)
            r.error = QStringLiteral("only an administrator may remove printers: %1").arg(detail);
        else
            r.error = detail;
    }
    return r;
}

QString ResultLine(const TQueueResult& Result) {
    switch (Result.outcome) {
    case TQueueResult::Removed:
        return QStringLiteral("%1: removed").arg(Result.queue);
    case TQueueResult::Absent:
        return QStringLiteral("%1: not installed").arg(Result.queue);
    case TQueueResult::Failed:
        break;
    }
    return QStringLiteral("%1: failed (%2)").arg(Result.queue, Result.error);
}

// An empty list gives true.
bool AllRemoved(const QList<TQueueResult>& Results) {
    return std::none_of(Results.begin(), Results.end(),
                        [](const TQueueResult& r) { return r.outcome == TQueueResult::Failed; });
}

} // namespace vx::vprinter
