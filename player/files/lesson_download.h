// Downloading the lesson a descriptor names over HTTP into the player's private folder, with
// progress, a size cap and cancellation.
#pragma once

#include "player/files/descriptor.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

// Progress of a download: Maximum from the HEAD request's length (-1 when none came), Position
// the bytes received so far. Called on the downloading thread.
using TDownloadProgressFn = std::function<void(int64_t Position, int64_t Maximum)>;

struct TLessonDownloadOptions {
    int64_t MaxBytes = int64_t(2) << 30; // a larger lesson is refused (announced or received)
    long ConnectTimeoutMs = 10000;
    const std::atomic<bool>* Cancel = nullptr; // set: the download ends, nothing is kept
    TDownloadProgressFn Progress;
};

// Downloads D.LessonUrl into Folder + D.LessonFileName when IsDownloadable(D): HEAD for the
// length, then GET into a temporary file renamed into place when complete. Returns the local
// path; empty when nothing was downloaded (refused descriptor, network error, HTTP error, cap
// hit, cancelled), and then no file is left behind.
QString DownloadLesson(const TLessonDescriptor& D, const QString& Folder,
                       const TLessonDownloadOptions& Options = {});

// The private folder downloads go to ("<temp>/downloads/", mode 0700), made when missing.
QString LessonDownloadFolder();

// Reads the descriptor at Path and downloads its lesson into LessonDownloadFolder(); the
// descriptor's fields go to D. Empty when nothing was downloaded. Throws std::runtime_error for
// a descriptor that cannot be read.
QString OpenDownloadDescriptor(const QString& Path, TLessonDescriptor& D, const QByteArray& Key,
                               const TLessonDownloadOptions& Options = {});
