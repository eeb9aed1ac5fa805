// libFuzzer target: any bytes as a lesson file opened in the player, through the same calls the
// player window makes: the version probe and refusal, the extraction into a fresh work folder,
// the bookmarks and the view time, the reader of the lesson's generation (4.1.18x and 4.2, 4.1.17.10, 4.3)
// with its record files and lists, and the rewind that draws the first note. The first byte chooses between
// the bytes as the archive itself and an archive built from the input's pieces (see fuzz_support.h), which
// reaches the readers far more often. A refused lesson leaves no file in the work folder, and nothing is
// written outside the scratch folder.
#include "platform/testing/fuzz_support.h"
#include "player/files/lesson_open.h"
#include "player/files/player_folders.h"
#include "player/media/lesson_replay.h"
#include "player/readers/lesson41.h"
#include "player/readers/lesson43.h"
#include "player/readers/player_surface.h"
#include "player/readers/tests/fake_media.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cmath>
#include <stdexcept>

namespace {

bool FolderHasFiles(const QString& Folder) {
    return !Folder.isEmpty() && !QDir(Folder).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static int argc = 1;
    static char arg0[] = "fuzz_lesson";
    static char* argv[] = {arg0, nullptr};
    static QGuiApplication app(argc, argv);

    const vx::fuzz::TScratch& scratch = vx::fuzz::TScratch::Get();
    scratch.Fresh();
    const QString path =
        vx::fuzz::WriteWorkFile(QStringLiteral("lesson.qwt"), vx::fuzz::ArchiveOfInput(data, size));
    if (path.isEmpty()) return 0;
    TPlayerFolders folders;
    folders.TempFolder = scratch.Work() + QStringLiteral("tmp/");
    folders.DataFolder = scratch.Work() + QStringLiteral("data/");
    QDir().mkpath(folders.TempFolder);
    QDir().mkpath(folders.DataFolder);

    TOpenLesson lesson;
    const TOpenResult opened = OpenLessonFile(lesson, folders, path);
    if (opened.Outcome != TOpenOutcome::Opened) {
        vx::fuzz::Say(QStringLiteral("refused: %1").arg(opened.Error));
        vx::fuzz::Require(!lesson.Loaded, "a refused lesson is not loaded");
        vx::fuzz::Require(!FolderHasFiles(folders.WorkFolder), "a refused lesson leaves no file behind");
        scratch.CheckNothingOutside();
        return 0;
    }
    vx::fuzz::Require(lesson.LessonVersion >= 1 && lesson.LessonVersion <= 3,
                      "an opened lesson has a reader");

    TPlayerSurface surface;
    TFakeMedia media;
    TLesson41 l41;
    TLesson43 l43;
    std::unique_ptr<TLessonReplay> reader;
    try {
        if (lesson.LessonVersion != 3) {
            l41.Load(folders.WorkFolder, lesson.LessonVersion == 2 ? TFormat41::f411710 : TFormat41::f41181);
            reader = MakeReplay41(l41, surface, media);
        } else {
            l43.WorkFolder = folders.WorkFolder;
            l43.LoadLesson43();
            reader = MakeReplay43(l43, surface, media);
        }
    } catch (const std::exception& e) {
        vx::fuzz::Say(QStringLiteral("reader refused: %1").arg(QString::fromUtf8(e.what())));
        // The window shows the message; the work folder stays until the next open.
        scratch.CheckNothingOutside();
        return 0;
    }
    TReplaySetup& setup = reader->Setup();
    setup.Header = lesson.LessonHeader;
    setup.CacheFolder = folders.CacheFolder;
    setup.Cache2Folder = folders.Cache2Folder;
    setup.BoxWidth = 640;
    setup.BoxHeight = 480;
    surface.ResizeMemBmp(lesson.LessonHeader.CanvasWidth, lesson.LessonHeader.CanvasHeight,
                         uint32_t(lesson.LessonHeader.NoteColor));
    surface.SetCurrNote(-1);
    surface.ViewMode = vmNormal;
    reader->Open();
    vx::fuzz::Say(QStringLiteral("reader %1: %2 notes drawn from")
                      .arg(lesson.LessonVersion)
                      .arg(reader->NoteList().size()));
    for (int i = 1; i <= std::min<int>(3, int(reader->NoteList().size())); ++i)
        (void)reader->NoteTime(i);
    scratch.CheckNothingOutside();
    return 0;
}
