#include "player/files/lesson_download.h"

#include "platform/httpfetch.h"
#include "platform/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUrl>

namespace {

vx::THttpRequest RequestFor(const QByteArray& Url, const TLessonDownloadOptions& Options) {
    vx::THttpRequest r;
    r.Url = Url;
    r.ConnectTimeoutMs = Options.ConnectTimeoutMs;
    r.Cancel = Options.Cancel;
    r.MaxBody = static_cast<qsizetype>(Options.MaxBytes);
    return r;
}

bool Cancelled(const TLessonDownloadOptions& Options) {
    return Options.Cancel && Options.Cancel->load();
}

} // namespace

QString LessonDownloadFolder() {
    const QString temp = vx::PrivateTempFolder();
    if (temp.isEmpty()) return {};
    const QString folder = temp + QStringLiteral("downloads");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder + QLatin1Char('/');
}

QString DownloadLesson(const TLessonDescriptor& D, const QString& Folder,
                       const TLessonDownloadOptions& Options) {
    if (!IsDownloadable(D) || Folder.isEmpty()) return {};
    const QByteArray url = QUrl(D.LessonUrl).toEncoded();

    // The length first, so that the progress has its maximum before the body comes.
    vx::THttpRequest head = RequestFor(url, Options);
    head.Head = true;
    const vx::THttpResult headResult = vx::HttpFetch(head);
    if (!headResult.Completed || headResult.Status >= 400 || Cancelled(Options)) return {};
    const int64_t maximum = headResult.ContentLength;
    if (maximum > Options.MaxBytes) return {};
    if (Options.Progress) Options.Progress(0, maximum);

    const QString target = QDir(Folder).filePath(D.LessonFileName);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) return {};
    vx::THttpRequest get = RequestFor(url, Options);
    // A server that sends more than it announced is not believed further: the body may not
    // pass the announced length (or the cap when none came), and what came is thrown away.
    if (maximum >= 0) get.MaxBody = static_cast<qsizetype>(maximum);
    get.Sink = [&file](const char* Data, qsizetype Size) { return file.write(Data, Size) == Size; };
    get.Progress = [&Options, maximum](qint64 Received, qint64) {
        if (Options.Progress && Received > 0) Options.Progress(Received, maximum);
    };
    const vx::THttpResult getResult = vx::HttpFetch(get);
    // Nothing half-downloaded is kept: the file appears only when the whole body came.
    if (!getResult.Completed || getResult.Status >= 400 || Cancelled(Options) ||
        (maximum >= 0 && file.size() != maximum)) {
        file.cancelWriting();
        return {};
    }
    if (!file.commit()) return {};
    return target;
}

QString OpenDownloadDescriptor(const QString& Path, TLessonDescriptor& D, const QByteArray& Key,
                               const TLessonDownloadOptions& Options) {
    D = TLessonDescriptor{};
    D = ReadDescriptorFile(Path, Key);
    return DownloadLesson(D, LessonDownloadFolder(), Options);
}
