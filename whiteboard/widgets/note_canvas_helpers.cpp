#include "whiteboard/widgets/note_canvas_helpers.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

QImage ReadPictureFile(const QString& FileName) {
    QImageReader reader(FileName);
    reader.setDecideFormatFromContent(true);
    QImage img = reader.read();
    if (img.isNull()) return img;
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void SaveNoteBitmap(const QImage& Bmp, const QString& FileName) {
    QSaveFile f(FileName);
    if (Bmp.isNull() || !f.open(QIODevice::WriteOnly) ||
        !Bmp.convertToFormat(QImage::Format_RGB32).save(&f, "BMP") || !f.commit())
        throw std::runtime_error(
            QStringLiteral("Cannot write the note picture \"%1\"").arg(FileName).toStdString());
}

bool IsMetafileName(const QString& FileName) {
    const QString ext = QFileInfo(FileName).suffix();
    return ext.compare(QLatin1String("emf"), Qt::CaseInsensitive) == 0 ||
           ext.compare(QLatin1String("wmf"), Qt::CaseInsensitive) == 0;
}

bool CopyFileReplacing(const QString& From, const QString& To) {
    QFile in(From);
    if (!in.open(QIODevice::ReadOnly)) return false;
    QSaveFile out(To);
    if (!out.open(QIODevice::WriteOnly)) return false;
    char buf[65536];
    qint64 n;
    while ((n = in.read(buf, sizeof buf)) > 0)
        if (out.write(buf, n) != n) {
            out.cancelWriting();
            return false;
        }
    return n == 0 && out.commit();
}

void ForEachNoteFile(int Count, const std::function<void(int)>& Job, int MaxThreads) {
    if (Count <= 0) return;
    const int threads =
        std::clamp(int(std::thread::hardware_concurrency()), 1, std::max(1, std::min(MaxThreads, Count)));
    std::atomic<int> next{0};
    std::exception_ptr failure;
    std::mutex lock;
    auto worker = [&] {
        for (int i = next++; i < Count; i = next++) {
            try {
                Job(i);
            } catch (...) {
                std::lock_guard<std::mutex> g(lock);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool)
        t.join();
    if (failure) std::rethrow_exception(failure);
}
