// A fresh private folder inside the temporary folder for one conversion (an import, an export),
// deleted with everything in it when the object goes, and nothing else.
#pragma once

#include <QString>

class TScratchFolder {
  public:
    // Makes "<TempFolder><Prefix>XXXXXX" (mode 0700). Throws std::runtime_error when it cannot.
    explicit TScratchFolder(const QString& Prefix);
    ~TScratchFolder();
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    // The folder's path, "/" at the end.
    const QString& Path() const { return FPath; }

  private:
    QString FPath;
};
