// The virtual printer as the board and the printer's own programs both name it: the printer's
// name, its CUPS queue and the folder its printed files go into.
#pragma once

#include <QString>

namespace vx {

// The name under which the user knows the virtual printer.
inline constexpr const char* kVirtualPrinterName = "Scribora Virtual Printer";
// Its CUPS queue (queue names hold no blanks).
inline constexpr const char* kVirtualPrinterQueue = "Scribora_Virtual_Printer";

// The folder the virtual printer writes its printed TIFF files into: "VantorixVPrinter/Imported"
// in the common application data folder (the first system data folder of XDG_DATA_DIRS that is
// writable, else the user's own data folder). No "/" at the end.
QString VirtualPrinterOutputFolder();

} // namespace vx
