// libFuzzer target: any bytes as a project archive opened on the board, through the calls the
// board makes before the open document is replaced: the header's version and generation, the
// conversion of an old project into a current one, and the staging (bounded extraction of the
// lists, record files and pictures, and reading them there). The first byte chooses between the
// bytes as the archive itself and an archive built from the input's pieces (see
// fuzz_support.h). Promises checked: an extraction that is refused leaves no file behind, the
// staging folder holds only plain files, and nothing is written outside the scratch folder.
#include "platform/testing/fuzz_support.h"
#include "platform/zipfile.h"
#include "whiteboard/board/stage_project.h"
#include "whiteboard/documents/doc_headers.h"
#include "whiteboard/documents/doc_version.h"
#include "whiteboard/documents/old_project.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <stdexcept>

namespace {

void MakeFolder(const QString& Folder) {
    QDir().mkpath(Folder);
}

// The project as the board would stage it, or empty when the board refuses it first.
QString Convertible(const QString& Path, bool& Early) {
    QByteArray header;
    try {
        header = vx::ZipReadEntry(Path, QStringLiteral("QWP.dat"), TQWPInfo::RecSize);
    } catch (const vx::ZipError&) {
        return {};
    }
    Early = false;
    TDocGeneration generation = TDocGeneration::NotRecognised;
    try {
        generation = ClassifyDocVersion(QWPVersionText(header));
    } catch (const std::exception&) {
        return {};
    }
    switch (generation) {
    case TDocGeneration::Current:
        return Path;
    case TDocGeneration::Early43:
        Early = true;
        return Path;
    case TDocGeneration::Old1:
    case TDocGeneration::Old2: {
        const QString work = vx::fuzz::TScratch::Get().Work();
        const QString source = work + QStringLiteral("source/"), dest = work + QStringLiteral("dest/");
        MakeFolder(source);
        MakeFolder(dest);
        try {
            vx::ZipExtract(Path, source);
            ConvertOldEvents(source, dest, QFileInfo(Path).fileName(), QDate(2024, 1, 2));
            ConvertOldPoints(source, dest);
            ConvertOldNotes(source, dest);
            ConvertOldHeader(source, dest, QStringLiteral("4.3.6.0"));
            WriteEmptyModifyEvents(dest);
            const QString archive = work + QStringLiteral("upgrade_project.qwp");
            vx::ZipFolderFiles(dest, archive);
            return archive;
        } catch (const std::exception& e) {
            vx::fuzz::Say(QStringLiteral("conversion refused: %1").arg(QString::fromUtf8(e.what())));
            return {};
        }
    }
    default:
        return {};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static int argc = 1;
    static char arg0[] = "fuzz_archive";
    static char* argv[] = {arg0, nullptr};
    static QGuiApplication app(argc, argv);

    const vx::fuzz::TScratch& scratch = vx::fuzz::TScratch::Get();
    scratch.Fresh();
    const QString path =
        vx::fuzz::WriteWorkFile(QStringLiteral("project.qwp"), vx::fuzz::ArchiveOfInput(data, size));
    if (path.isEmpty()) return 0;

    // A bounded extraction either writes plain files or, refused, leaves nothing.
    const QString whole = scratch.Work() + QStringLiteral("whole/");
    MakeFolder(whole);
    vx::TZipLimits limits;
    limits.MaxEntryBytes = vx::ZipEntryBoundFor(QFileInfo(path).size());
    limits.CheckFreeSpace = true;
    try {
        const vx::TZipExtractResult r = vx::ZipExtract(path, whole, {}, {}, limits);
        for (const QString& n : r.Extracted)
            vx::fuzz::Require(vx::IsPlainEntryName(n) && QFileInfo(whole + n).isFile(),
                              "only plain files are extracted");
    } catch (const vx::ZipError&) {
        vx::fuzz::Require(vx::fuzz::FolderEmpty(whole), "a refused extraction leaves no file behind");
    }
    QDir(whole).removeRecursively();

    bool early = false;
    const QString project = Convertible(path, early);
    if (!project.isEmpty()) {
        const QString stage = scratch.Work() + QStringLiteral("$tmp_OpenStage/");
        MakeFolder(stage);
        try {
            const TStagedProject staged = StageProject(project, stage, early, {});
            vx::fuzz::Require(!staged.Notes.isEmpty(), "a staged project has notes");
            vx::fuzz::Say(QStringLiteral("staged: %1 notes, %2 unreadable")
                              .arg(staged.Notes.size())
                              .arg(staged.UnreadablePictures.size()));
            for (const QString& n : staged.Notes)
                vx::fuzz::Require(vx::IsPlainEntryName(n), "a staged note is a plain name");
        } catch (const std::exception& e) {
            vx::fuzz::Say(QStringLiteral("staging refused: %1").arg(QString::fromUtf8(e.what())));
            // The board deletes the staging folder and keeps the open document.
        }
        for (const QFileInfo& f :
             QDir(stage).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            vx::fuzz::Require(f.isFile() && !f.isSymLink(), "the staging folder holds only plain files");
    }
    scratch.CheckNothingOutside();
    return 0;
}
