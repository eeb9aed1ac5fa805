/*
 * Maps a Windows version record to a number and that number to a name, and also provides a media
 * position's time text and JPEG writing. The number is an index into the name table, so both must
 * change together. The name function without an argument sends a fixed record through the same two
 * steps and does not query the system.
 */
#include "player/files/player_helpers.h"
#include "player/readers/playback43.h"

#include "platform/numeric.h"
#include "whiteboard/model/system_info.h"

#include <QSaveFile>

#include <cmath>
#include <stdexcept>

int PlayerWindowsVersion(const TOSVersionInfo& Info) {
    const uint32_t major = Info.dwMajorVersion, minor = Info.dwMinorVersion;
    // The letter is the second character, so " B" gives "B"; a text shorter than two characters
    // gives an empty one and the plain 3 or 5.
    const QString sp = Info.szCSDVersion.size() > 1 ? Info.szCSDVersion.mid(1, 1).trimmed() : QString();
    switch (Info.dwPlatformId) {
    case VER_PLATFORM_WIN32s:
        return 1;
    case VER_PLATFORM_WIN32_WINDOWS:
        if (minor == 0) return sp == QLatin1String("B") ? 4 : 3;
        if (minor == 10) return sp == QLatin1String("A") ? 6 : 5;
        // The whole value is compared, high bits included; any other build gives 0, not the 2 of
        // an unlisted minor.
        if (minor == 90) return Info.dwBuildNumber == 0x045A0BB8u ? 7 : 0;
        return 2;
    case VER_PLATFORM_WIN32_NT:
        if (major == 3) return 9;
        if (major == 4) return 10;
        if (major == 5) return minor == 0 ? 11 : minor == 1 ? 12 : 8;
        if (major == 6) return 13;
        return 0;
    default:
        return 0;
    }
}

QString PlayerWindowsName(int Version) {
    static const char* const names[] = {"Unknown",          "Windows 3.1",    "Windows 9x",    "Windows 95",
                                        "Windows 95 OSR 2", "Windows 98",     "Windows 98 SE", "Windows Me",
                                        "Windows NT",       "Windows NT 3.5", "Windows NT 4",  "Windows 2000",
                                        "Windows XP",       "Vista"};
    return QString::fromLatin1(Version >= 0 && Version <= 13 ? names[Version] : names[0]);
}

QString PlayerWindowsName() {
    TOSVersionInfo port;
    port.dwPlatformId = VER_PLATFORM_WIN32_NT;
    port.dwMajorVersion = 6;
    port.dwMinorVersion = 2;
    port.dwBuildNumber = 9200;
    return PlayerWindowsName(PlayerWindowsVersion(port));
}

QString SecondsToTimeStr(double Seconds) {
    return TPlayback43::SecondsToTimeStr(Seconds);
}

void SaveBitmap32AsJpeg(const QImage& Bitmap, const QString& FileName) {
    QSaveFile out(FileName);
    // The order matters: commit runs only after a complete encode, so a failed encode leaves an
    // existing file as it was.
    if (!out.open(QIODevice::WriteOnly) || !Bitmap.convertToFormat(QImage::Format_RGB32).save(&out, "JPEG") ||
        !out.commit())
        throw std::runtime_error(QStringLiteral("Cannot write %1").arg(FileName).toStdString());
}
