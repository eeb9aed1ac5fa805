// Bookmarks of the open lesson and its last view position: the 780-byte records of
// "Bookmark.dat", the bookmark sections of a download descriptor, and "ViewTime.dat".
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

// One bookmark: a media position and the note shown there.
struct TBookmark {
    QString Name;        // at most 255 characters
    double MediaPos = 0; // seconds
    QString MediaPosStr; // the position as the media control showed it
    QString NoteName;    // the note image's file name (a line of NoteList)
};
using TBookmarkList = QVector<TBookmark>;

// Bookmark.dat is a plain sequence of 780-byte records (TBookmarkStorage, bookmark_storage.h).
inline constexpr int kBookmarkRecSize = 780;

// The records of a Bookmark.dat; size div 780 of them, a trailing part record is ignored.
TBookmarkList BookmarksFromBytes(const QByteArray& Bytes);
// The bytes of Bookmark.dat for the list (zero behind every string, NoteIndex 0).
QByteArray BookmarkBytes(const TBookmarkList& List);

// The bookmarks of an open lesson: open mode 1 from WorkFolder's "Bookmark.dat", open mode 2
// from the descriptor's [bookmark_Info] "count" and "bookmark<i>" sections; nothing otherwise.
TBookmarkList LoadBookmarks(int OpenMode, const QString& WorkFolder, const QString& DescriptorPath);

// The name of a new bookmark: "Bookmark" + (Count + 1).
QString NewBookmarkName(int Count);

// 1-based position of NoteName in NoteList, 0 when it is not there.
int BookmarkNoteNumber(const QStringList& NoteList, const QString& NoteName);
// "%d / %d": the note number and the note count.
QString BookmarkNoteText(const QStringList& NoteList, const QString& NoteName);

// The large thumbnails of the bookmark page for a list view ListWidth pixels wide: width
// [ListWidth * 281 / 325] - 30 and height [width * 210 / 281], rounded halves to even; the page
// rebuild takes absolute values (Absolute), a single added bookmark does not.
QSize LargeBookmarkThumbSize(int ListWidth, bool Absolute = true);
// The small thumbnails: 160 x 120.
inline constexpr int kSmallBookmarkThumbWidth = 160;
inline constexpr int kSmallBookmarkThumbHeight = 120;

// "ViewTime.dat": one line, the position in seconds. Read with either decimal separator
// ("12.5" or "12,5"); a missing or unreadable first line gives 0.
double ViewTimeFromBytes(const QByteArray& Bytes);
// Written with a point, whatever the locale.
QByteArray ViewTimeBytes(double Seconds);

// The stored view position: open mode 1 WorkFolder's ViewTime.dat, open mode 2 the
// descriptor's [contents_Info] "ViewTime"; 0 when none.
double StoredViewTime(int OpenMode, const QString& WorkFolder, const QString& DescriptorPath);

// True when a resume question is to be asked for the stored position T.
bool OffersResume(double T, bool UsePlayPos);
