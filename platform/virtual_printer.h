// The virtual printer as the board and the printer's own programs both name it: the printer's
// name, its CUPS queue and the folder its printed files go into.
#pragma once

#include <QString>

#include <sys/types.h>

namespace vx {

// The name under which the user knows the virtual printer.
inline constexpr const char* kVirtualPrinterName = "Scribora Virtual Printer";
// Its CUPS queue (queue names hold no blanks).
inline constexpr const char* kVirtualPrinterQueue = "Scribora_Virtual_Printer";

// The home folder of the account Uid in the password database (not $HOME, which the user's
// programs and the print server see differently); empty when the account has none.
QString AccountHome(uid_t Uid);

// The folder the virtual printer writes the printed TIFF files of the user whose home is Home
// into: "<Home>/.local/share/VantorixVPrinter/Imported". Each user has a folder of their own, so
// no user's job can reach another user's board. No "/" at the end; empty when Home is empty.
QString VirtualPrinterOutputFolder(const QString& Home);

// That folder for the user this process runs as (home from the password database), the one both
// the printer's backend and the board use. Tests give the board a home of their own with
// VANTORIX_PRINTER_HOME; the backend never reads it.
QString VirtualPrinterOutputFolder();

} // namespace vx
