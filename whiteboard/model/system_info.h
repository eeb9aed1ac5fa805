// What the board asks of the system: the Windows version name its callers compare with, file
// version texts, the task bar's position and the second-generation pointer program's window.
#pragma once

#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>

// The version record the Windows name is derived from.
struct TOSVersionInfo {
    uint32_t dwMajorVersion = 0;
    uint32_t dwMinorVersion = 0;
    uint32_t dwBuildNumber = 0;
    uint32_t dwPlatformId = 0;
    QString szCSDVersion; // service-pack text
};
inline constexpr uint32_t VER_PLATFORM_WIN32s = 0;
inline constexpr uint32_t VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr uint32_t VER_PLATFORM_WIN32_NT = 2;

// The name callers compare with ("Win7", "Win8", "Vista", "Windows XP", ..., "Unknown").
QString WindowsNameOf(const TOSVersionInfo& Info);

// The running system's name. This port reports "Win8" so that the modern branches run.
void GetWindowsName(QString& Name);
QString GetWindowsName();

// Version := "%d.%d.%d.%d" of FileName's version record (see file_version.h); an empty FileName
// means this program. Version stays empty when the file has none.
void GetFileVersionText(const QString& FileName, QString& Version);

// The task bar record (its size field 36): edge and screen rectangle of the desktop's panel.
struct TAppBarData {
    uint32_t cbSize = 36;
    uintptr_t hWnd = 0;
    uint32_t uCallbackMessage = 0;
    uint32_t uEdge = 0;
    QRect rc;
    intptr_t lParam = 0;
};
inline constexpr uint32_t ABE_LEFT = 0, ABE_TOP = 1, ABE_RIGHT = 2, ABE_BOTTOM = 3;

extern TAppBarData TaskBarData;

// Fills TaskBarData from the primary screen: the panel is the widest strip of the screen that
// the desktop keeps for itself (the difference between screen and available geometry).
void QueryTaskBarPos();
// The same, for a given screen and available geometry.
TAppBarData TaskBarOf(const QRect& ScreenGeometry, const QRect& AvailableGeometry);

// The window titled "Lucetra 2" (the second-generation pointer program), or 0.
uintptr_t FindLucetra2Window();
