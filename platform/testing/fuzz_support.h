// What the libFuzzer targets of the loaders share: a scratch folder per process that the loader
// may write into (HOME, TMPDIR and the XDG folders point into it, so no setting or temporary file
// lands elsewhere), the check that nothing was written beside the loader's work folder, archives
// built in memory from a fuzz input's pieces, and chunk sizes taken from the input.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace vx::fuzz {

// The process's scratch folder, made on first use:
//   Root/home/     HOME, TMPDIR, XDG_* and VANTORIX_HOME
//   Root/a/b/work/ the folder the loader is given (emptied by Fresh)
// A loader that writes through a hostile name ("../x", an absolute path) writes into Root/a/b or
// higher, which CheckNothingOutside sees.
class TScratch {
  public:
    static TScratch& Get();
    ~TScratch();
    const QString& Root() const { return FRoot; }
    const QString& Home() const { return FHome; }
    const QString& Work() const { return FWork; }
    // Empties the work folder and makes it again.
    void Fresh() const;
    // Aborts when anything but the chain down to the work folder and the home folder exists in
    // Root, Root/a or Root/a/b.
    void CheckNothingOutside() const;

  private:
    TScratch();
    QString FRoot, FHome, FWork;
};

// Writes Bytes as the file Name of the work folder; its path, or empty when it cannot be written.
QString WriteWorkFile(const QString& Name, const QByteArray& Bytes);
// An archive from an input: the bytes after the first as they stand (first byte even), or an
// archive of their pieces (odd), which reaches the loaders behind the archive far more often.
QByteArray ArchiveOfInput(const uint8_t* Data, size_t Size);

// True when Folder holds no file or folder at all (a missing folder counts as empty).
bool FolderEmpty(const QString& Folder);
// Aborts with Why on stderr when Condition is false (a broken promise of the loader).
void Require(bool Condition, const char* Why);
// With VX_FUZZ_VERBOSE set, says on stderr how far an input got (to check what seeds reach).
void Say(const QString& What);

// One entry of an archive built from a fuzz input.
using TPiece = std::pair<QByteArray, QByteArray>; // name, bytes
// The input cut at every "|@|": each piece's name is its first line (at most 255 bytes), its
// bytes the rest.
QList<TPiece> SplitPieces(const uint8_t* Data, size_t Size);
// The reverse of SplitPieces, for writing seeds.
QByteArray JoinPieces(const QList<TPiece>& Pieces);
// A ZIP archive of the pieces (deflated, names as they stand, duplicates kept), built in memory.
QByteArray ZipOfPieces(const QList<TPiece>& Pieces);

// Takes chunk sizes from the front of an input: each byte gives a chunk of 1 to Max bytes.
class TChunker {
  public:
    TChunker(const uint8_t* Sizes, size_t Count, int Max) : FSizes(Sizes), FCount(Count), FMax(Max) {}
    int Next() {
        if (FCount == 0) return FMax;
        const int n = 1 + FSizes[FIndex++ % FCount] % FMax;
        return n;
    }

  private:
    const uint8_t* FSizes;
    size_t FCount;
    int FMax;
    size_t FIndex = 0;
};

} // namespace vx::fuzz
