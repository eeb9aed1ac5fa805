#include "framecast_link.h"

#include "platform/programfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

TFramecastLink BindFramecast(const QString& Folder) {
    TFramecastLink link;
    const QString dir = Folder.isEmpty() ? vx::ProgramFolder() : Folder;
    const QString path = QDir(dir).filePath(QStringLiteral("libFramecast.so"));
    if (!QFileInfo(path).isFile()) return link;
    // Only the file beside the program is loaded, never one found on the library search path.
    // QLibrary leaves the library loaded when it goes out of scope: unloading would end a recording.
    QLibrary lib(QFileInfo(path).absoluteFilePath());
    if (!lib.load()) return link;
    link.StartEnc = reinterpret_cast<TFramecastLink::TStartEnc>(lib.resolve("StartEnc"));
    link.PauseEnc = reinterpret_cast<TFramecastLink::TPlainEnc>(lib.resolve("PauseEnc"));
    link.ResumeEnc = reinterpret_cast<TFramecastLink::TPlainEnc>(lib.resolve("ResumeEnc"));
    link.EndEnc = reinterpret_cast<TFramecastLink::TPlainEnc>(lib.resolve("EndEnc"));
    return link;
}
