/*
 * Maps version numbers to Windows names, reads version records out of ELF files and works out
 * where the desktop panel lies. GetWindowsName feeds fixed numbers to the mapping in
 * WindowsNameOf. GetFileVersionText maps a file and lets ReadVersionRecord find one named section
 * in it. TaskBarOf only computes from two rectangles, while QueryTaskBarPos stores its result in
 * the global TaskBarData.
 */
#include "system_info.h"

#include "platform/winmsg/windowregistry.h"

#include "whiteboard/model/file_version.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <elf.h>

#include <cstring>

TAppBarData TaskBarData;

QString WindowsNameOf(const TOSVersionInfo& Info) {
    const uint32_t major = Info.dwMajorVersion, minor = Info.dwMinorVersion;
    // The service-pack letter is taken from index 1, so " B" gives 'B', while "B" alone gives a
    // null character and the plain name.
    const QChar sp = Info.szCSDVersion.size() > 1 ? Info.szCSDVersion.at(1) : QChar();
    switch (Info.dwPlatformId) {
    case VER_PLATFORM_WIN32s:
        return "Windows 3.1";
    case VER_PLATFORM_WIN32_WINDOWS:
        if (major == 4 && minor == 0) return sp == 'B' ? "Windows 95 OSR 2" : "Windows 95";
        if (major == 4 && minor == 10) return sp == 'A' ? "Windows 98 SE" : "Windows 98";
        if (major == 4 && minor == 90) return Info.dwBuildNumber == 0x045A0BB8u ? "Windows Me" : "Unknown";
        return "Windows 9x";
    case VER_PLATFORM_WIN32_NT:
        if (major == 3) return "Windows NT 3.5";
        if (major == 4) return "Windows NT 4";
        if (major == 5) return minor == 0 ? "Windows 2000" : minor == 1 ? "Windows XP" : "Windows NT";
        if (major == 6 && minor == 0) return "Vista";
        if (major == 6 && minor == 1) return "Win7";
        if (major == 6 && minor == 2) return "Win8";
        return "Unknown";
    default:
        return "Unknown";
    }
}

void GetWindowsName(QString& Name) {
    // The port behaves as the newest system the board knows.
    TOSVersionInfo port;
    port.dwPlatformId = VER_PLATFORM_WIN32_NT;
    port.dwMajorVersion = 6;
    port.dwMinorVersion = 2;
    port.dwBuildNumber = 9200;
    Name = WindowsNameOf(port);
}

QString GetWindowsName() {
    QString name;
    GetWindowsName(name);
    return name;
}

namespace {

// Reads the version record from the named section of a 64-bit little-endian ELF file. Every
// offset read from the file is checked against its size.
bool ReadVersionRecord(const QByteArray& elf, TFileVersionRecord& rec) {
    const auto size = static_cast<uint64_t>(elf.size());
    if (size < sizeof(Elf64_Ehdr)) return false;
    Elf64_Ehdr eh;
    std::memcpy(&eh, elf.constData(), sizeof eh);
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
        eh.e_ident[EI_DATA] != ELFDATA2LSB)
        return false;
    // The section lambda steps by sizeof(Elf64_Shdr), so a file with another entry size is
    // refused, as is a name table index outside the section table.
    if (eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shnum == 0 || eh.e_shstrndx >= eh.e_shnum) return false;
    // Testing the offset first keeps size - e_shoff from wrapping around; the later range checks
    // follow the same pattern.
    if (eh.e_shoff > size || uint64_t(eh.e_shnum) * sizeof(Elf64_Shdr) > size - eh.e_shoff) return false;
    auto section = [&](unsigned i) {
        Elf64_Shdr sh;
        std::memcpy(&sh, elf.constData() + eh.e_shoff + uint64_t(i) * sizeof(Elf64_Shdr), sizeof sh);
        return sh;
    };
    const Elf64_Shdr names = section(eh.e_shstrndx);
    if (names.sh_offset > size || names.sh_size > size - names.sh_offset) return false;
    const size_t wantedLen = std::strlen(FileVersionSection);
    for (unsigned i = 0; i < eh.e_shnum; ++i) {
        const Elf64_Shdr sh = section(i);
        // The name must fit in the string table together with its terminating zero. Comparing that
        // zero too keeps a longer name with the same beginning from matching.
        if (sh.sh_name >= names.sh_size || names.sh_size - sh.sh_name < wantedLen + 1) continue;
        const char* name = elf.constData() + names.sh_offset + sh.sh_name;
        if (std::memcmp(name, FileVersionSection, wantedLen + 1) != 0) continue;
        // A SHT_NOBITS section has no bytes in the file. From here on a failed check ends the
        // search: the first section with the right name decides.
        if (sh.sh_type == SHT_NOBITS || sh.sh_size < sizeof(TFileVersionRecord)) return false;
        if (sh.sh_offset > size || sizeof(TFileVersionRecord) > size - sh.sh_offset) return false;
        const char* p = elf.constData() + sh.sh_offset;
        std::memcpy(rec.Magic, p, 8);
        if (std::memcmp(rec.Magic, FileVersionMagic, 8) != 0) return false;
        // Bytes are joined low byte first; the uint8_t cast prevents sign extension from 0x80 up.
        // Bytes 02 00 01 00 give 0x00010002, which GetFileVersionText prints as "1.2".
        rec.FileVersionMS = uint32_t(uint8_t(p[8])) | uint32_t(uint8_t(p[9])) << 8 |
                            uint32_t(uint8_t(p[10])) << 16 | uint32_t(uint8_t(p[11])) << 24;
        rec.FileVersionLS = uint32_t(uint8_t(p[12])) | uint32_t(uint8_t(p[13])) << 8 |
                            uint32_t(uint8_t(p[14])) << 16 | uint32_t(uint8_t(p[15])) << 24;
        return true;
    }
    return false;
}

} // namespace

// Version is assigned only when a record is found. Otherwise the caller's text stays as it was, so
// pass in an empty string to recognise failure.
void GetFileVersionText(const QString& FileName, QString& Version) {
    QFile file(FileName.isEmpty() ? QStringLiteral("/proc/self/exe") : FileName);
    if (!file.open(QIODevice::ReadOnly)) return;
    // Map rather than read: programs are large and only a few headers are looked at.
    const qint64 size = file.size();
    if (size <= 0) return;
    uchar* map = file.map(0, size);
    if (!map) return;
    // fromRawData does not copy, so these bytes are valid only until the unmap below.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(map), size);
    TFileVersionRecord rec{};
    if (ReadVersionRecord(bytes, rec))
        Version = QStringLiteral("%1.%2.%3.%4")
                      .arg(rec.FileVersionMS >> 16)
                      .arg(rec.FileVersionMS & 0xFFFF)
                      .arg(rec.FileVersionLS >> 16)
                      .arg(rec.FileVersionLS & 0xFFFF);
    file.unmap(map);
}

TAppBarData TaskBarOf(const QRect& ScreenGeometry, const QRect& AvailableGeometry) {
    TAppBarData d;
    const QRect s = ScreenGeometry, a = AvailableGeometry;
    // QRect's bottom() and right() name the last pixel inside, hence the + 1 further down. A 1920
    // x 1080 screen at the origin with its top 1040 rows available gives bottom = 1079 - 1039 = 40
    // and a strip starting at y = 1040.
    const int top = a.top() - s.top(), bottom = s.bottom() - a.bottom();
    const int left = a.left() - s.left(), right = s.right() - a.right();
    // The widest reserved strip is the panel; without one, a bar of no height at the bottom.
    d.uEdge = ABE_BOTTOM;
    d.rc = QRect(s.left(), s.bottom() + 1, s.width(), 0);
    int best = 0;
    // Strict comparisons settle ties in test order: bottom, top, left, right. Negative differences
    // never beat the initial 0.
    if (bottom > best) {
        best = bottom;
        d.uEdge = ABE_BOTTOM;
        d.rc = QRect(s.left(), a.bottom() + 1, s.width(), bottom);
    }
    if (top > best) {
        best = top;
        d.uEdge = ABE_TOP;
        d.rc = QRect(s.left(), s.top(), s.width(), top);
    }
    if (left > best) {
        best = left;
        d.uEdge = ABE_LEFT;
        d.rc = QRect(s.left(), s.top(), left, s.height());
    }
    if (right > best) {
        d.uEdge = ABE_RIGHT;
        d.rc = QRect(a.right() + 1, s.top(), right, s.height());
    }
    return d;
}

void QueryTaskBarPos() {
    // Without a QGuiApplication the cast gives null and no screen is asked for; TaskBarData then
    // goes back to its defaults with an empty rectangle.
    QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                          ? QGuiApplication::primaryScreen()
                          : nullptr;
    TaskBarData = screen ? TaskBarOf(screen->geometry(), screen->availableGeometry()) : TAppBarData{};
}

uintptr_t FindLucetra2Window() {
    return vx::msg::FindWindow(QString(), QString::fromLatin1(vx::msg::TITLE_LUCETRA2));
}
