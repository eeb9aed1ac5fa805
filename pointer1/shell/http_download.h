// One file fetched over HTTP(S) into a folder, as the update check fetches its descriptors.
#pragma once

#include <QString>

#include <atomic>

namespace vx::p1 {

struct DownloadResult {
    bool requested = false; // the server answered the request
    bool fileMade = false;  // the local file was written (empty when no length was announced)
};

// Fetches `address` (http or https only, redirects followed within those) with the agent name
// "Update search" and no cached copy, and writes as many bytes as the announced length into
// `file`. No request is made for an empty address; setting `cancel` ends a transfer early.
DownloadResult downloadToFile(const QString& address, const QString& file,
                              const std::atomic<bool>* cancel = nullptr);

} // namespace vx::p1
