/*
 * Walks clip-art folders on disk and handles gallery entries kept as text. GallerySubFolders
 * starts the walk and AddSubFolders recurses, with one set of folder identities shared by the
 * whole walk. Fields that pass GalleryFieldsStorable come back unchanged when GalleryEntryText
 * joins them and ParseGalleryEntry splits them.
 */
#include "whiteboard/documents/clipart_galleries.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <sys/stat.h>

namespace {

// A folder's identity on disk: the same for every path (links included) that leads to it.
struct TFolderId {
    dev_t Device = 0;
    ino_t Inode = 0;
    bool operator==(const TFolderId&) const = default;
};
size_t qHash(const TFolderId& Id, size_t Seed = 0) {
    return qHashMulti(Seed, quint64(Id.Device), quint64(Id.Inode));
}

// stat follows links, so a link and its target give the same Id; for a missing path or a plain
// file Id stays untouched.
bool FolderId(const QString& Path, TFolderId& Id) {
    struct stat st {};
    if (stat(QFile::encodeName(Path).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    Id = TFolderId{st.st_dev, st.st_ino};
    return true;
}

void AddSubFolders(const QString& Folder, std::vector<TGalleryFolder>& Into, QSet<TFolderId>& Entered) {
    const QFileInfoList dirs = QDir(Folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                                          QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& d : dirs) {
        TGalleryFolder node;
        node.Name = d.fileName();
        node.Folder = Folder + QLatin1Char('/') + node.Name;
        TFolderId id;
        if (FolderId(node.Folder, id) && !Entered.contains(id)) {
            // Inserted before the recursion, so a link further down that leads back here is
            // already known. The set spans siblings too: if "A" links to its sibling "B", A gets
            // the children and B is listed without any.
            Entered.insert(id);
            AddSubFolders(node.Folder, node.Children, Entered);
        }
        Into.push_back(std::move(node));
    }
}

} // namespace

std::vector<TGalleryFolder> GallerySubFolders(const QString& Folder) {
    std::vector<TGalleryFolder> result;
    QSet<TFolderId> entered;
    TFolderId id;
    if (!FolderId(Folder, id)) return result;
    entered.insert(id);
    AddSubFolders(Folder, result, entered);
    return result;
}

bool IsClipartFile(const QString& FileName) {
    static const QStringList kinds = {"bmp", "png", "gif", "jpg", "emf", "wmf"};
    const qsizetype dot = FileName.lastIndexOf(QLatin1Char('.'));
    // Only the text after the last dot counts: "a.b.PNG" passes, "png" and "a." do not.
    return dot >= 0 && kinds.contains(FileName.mid(dot + 1), Qt::CaseInsensitive);
}

QStringList ClipartFiles(const QString& Folder) {
    QStringList files;
    const QFileInfoList all =
        QDir(Folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& f : all)
        if (IsClipartFile(f.fileName())) files << f.fileName();
    return files;
}

TGalleryEntry ParseGalleryEntry(const QString& Entry) {
    // Only the first bar splits: "Trees|/a|b" gives "Trees" and "/a|b". Text without a bar is all
    // name.
    const qsizetype bar = Entry.indexOf(QLatin1Char('|'));
    if (bar < 0) return {Entry, QString()};
    return {Entry.left(bar), Entry.mid(bar + 1)};
}

QString GalleryEntryText(const QString& Name, const QString& Folder) {
    return Name + QLatin1Char('|') + Folder;
}

bool GalleryFieldsStorable(const QString& Name, const QString& Folder) {
    return !Name.contains(QLatin1Char(';')) && !Name.contains(QLatin1Char('|')) &&
           !Folder.contains(QLatin1Char(';'));
}

bool RemoveGalleryEntry(QStringList& Entries, const QString& Name) {
    for (qsizetype i = 0; i < Entries.size(); ++i) {
        if (ParseGalleryEntry(Entries[i]).Name == Name) {
            Entries.removeAt(i);
            return true;
        }
    }
    return false;
}

QPoint ClipartPlacement(QSize Picture, QSize Board) {
    // A 300x200 picture on a 1000x150 board gets x = (1000 - 300) / 2 = 350 and y = 0.
    const int x = Picture.width() < Board.width() ? (Board.width() - Picture.width()) / 2 : 0;
    const int y = Picture.height() < Board.height() ? (Board.height() - Picture.height()) / 2 : 0;
    return {x, y};
}
