/*
 * Creates a uniquely named folder on construction and deletes it with its contents on destruction,
 * so the folder lives as long as the object.
 */
#include "whiteboard/documents/scratch_folder.h"

#include "whiteboard/model/settings_record.h"
#include "whiteboard/model/work_folders.h"

#include <QFile>

#include <stdexcept>

#include <cstdlib>

TScratchFolder::TScratchFolder(const QString& Prefix) {
    if (TempFolder.isEmpty()) throw std::runtime_error("No temporary folder");
    QByteArray pattern = QFile::encodeName(TempFolder + Prefix + QStringLiteral("XXXXXX"));
    // mkdtemp writes the chosen name over the X characters, so pattern holds the real path
    // afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("Cannot create a temporary folder");
    FPath = QFile::decodeName(pattern) + QLatin1Char('/');
}

TScratchFolder::~TScratchFolder() {
    DeleteFolder(FPath);
}
