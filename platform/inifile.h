// Profile (INI) files with the semantics of the Windows profile functions: settings files,
// language files and update descriptors of every program of the suite are read and written
// through this one class.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace vx {

// How the bytes of a profile file are encoded. A file keeps the encoding it was read in.
enum class TIniEncoding {
    Ansi,    // the ANSI code page (platform/codepage.h); also plain ASCII and new files
    Utf8,    // UTF-8 without a byte-order mark
    Utf8Bom, // UTF-8 with a byte-order mark
    Utf16LE, // UTF-16 little-endian with a byte-order mark
};

// How ReadString hands a stored value back.
struct TIniStringForm {
    int maxLength = 2047;    // longer values are cut to this many characters
    bool trimBlanks = true;  // drop blanks and tabs around the value
    bool stripQuotes = true; // a value enclosed in double quotes loses them
};

// One profile file held in memory. Sections and keys are found without regard to case;
// writes update the first existing key in place, add a new key at the end of its section and
// a new section at the end of the file, and leave every other line (order, comments, foreign
// keys and sections) as it was. UpdateFile writes the whole file at once, with CR LF line ends,
// through a temporary file that replaces the old one only when complete.
class TIniFile {
  public:
    static constexpr int kMaxValueLength = 2047;

    TIniFile() = default;
    // Loads the file when it exists and can be read; otherwise starts empty. Never fails.
    explicit TIniFile(const QString& fileName);

    // Replaces the content with the given file bytes (any supported encoding, or garbage).
    void LoadFromBytes(const QByteArray& bytes);
    // The bytes UpdateFile would write.
    QByteArray ToBytes() const;
    // Writes the file; false when it could not be written (the old file is then unchanged).
    bool UpdateFile();

    QString FileName() const { return fileName_; }
    void SetFileName(const QString& fileName) { fileName_ = fileName; }
    TIniEncoding Encoding() const { return encoding_; }
    void SetEncoding(TIniEncoding encoding) { encoding_ = encoding; }

    // A missing key gives the default; a present key its value, also when that is empty.
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue,
                       const TIniStringForm& form = {}) const;
    // Decimal, or hexadecimal after "$" or "0x"; a value that is no 32-bit number gives the default.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // Read as an integer; any non-zero value is true.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

    // Line breaks inside a value are written as blanks, so a value can never add lines.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // Section names in file order, each once.
    QStringList ReadSections() const;
    // Key names of a section in file order, each once.
    QStringList ReadSection(const QString& section) const;
    // "key=value" of every key of a section, values as ReadString gives them.
    QStringList ReadSectionValues(const QString& section) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

    // Parses a profile integer as ReadInteger does; exposed for the callers' own fields.
    static bool ParseInteger(QStringView text, int* value);

  private:
    struct Line {
        QString text;  // the line as it stands in the file
        QString key;   // for key lines: the key as spelled in the file; empty otherwise
        QString value; // for key lines: everything after the first "="
    };
    struct Section {
        QString name; // empty for the lines before the first section header
        QString header;
        bool hasHeader = false;
        std::vector<Line> lines;
    };

    const Line* FindKey(const QString& section, const QString& key) const;
    Line* FindKey(const QString& section, const QString& key);
    Section* FirstSection(const QString& section);
    Section& AddSection(const QString& section);
    static QString FormatValue(const Line& line, const TIniStringForm& form);

    QString fileName_;
    TIniEncoding encoding_ = TIniEncoding::Ansi;
    std::vector<Section> sections_{Section{}};
};

} // namespace vx
