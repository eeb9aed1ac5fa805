// The update check's plain parts: the server list and upgrade descriptors fetched over HTTP, the
// language section of the list, ServerList.dat and the addresses it may hold.
#pragma once

#include <QString>
#include <QStringList>

#include <atomic>

// The server list section code for a language identifier ("ENU" for every other one).
QString UpdateLanguageSection(int LanguageID);

// True for a well-formed http or https address with a host and nothing that could be read as
// more than one address (no blanks, no control characters, no user name).
bool IsUpdateServerAddress(const QString& Address);

// Where ServerList.dat lives: beside the program when that folder is writable, else in the
// user's data folder (made when missing).
QString ServerListPath();

// The lines of ServerList.dat ("server;alias"); empty when there is none.
QStringList ReadServerList();
// The same for a list kept elsewhere (a program whose folder holds the board's list too).
QStringList ReadServerListFile(const QString& Path);

// The server of line Index of the list (fields split at ";", blanks before a field skipped);
// empty when the line is missing or its address is not an update server address.
QString ServerOfLine(const QStringList& Lines, int Index);

// How a descriptor download ended.
enum class TDownloadOutcome {
    Ok,        // stored in the temporary folder
    HttpError, // the server answered with an error status
    NoAnswer,  // no connection, no answer within 3 s, or cancelled
};

// Fetches Address (HEAD, then GET; 3 s for each) into Body; Cancel ends it early when set.
TDownloadOutcome DownloadDescriptor(const QString& Address, QByteArray& Body,
                                    const std::atomic<bool>* Cancel = nullptr);

// Replaces ServerList.dat from a downloaded "Scribora4Server.inf": the section of LanguageID,
// its servers 1..Count whose address is well-formed. A Count of 0 or less deletes the file.
// Written through a temporary file and a rename; false when it could not be written.
bool StoreServerList(const QByteArray& Descriptor, int LanguageID);
// The same with the section named and the list written to Path (programs whose section table
// and list differ from the board's).
bool StoreServerListSection(const QByteArray& Descriptor, const QString& Section,
                            const QString& Path = ServerListPath());

// NewVersion of [Update] of a downloaded "ScriboraUpgrade.inf"; empty when missing.
QString UpgradeVersion(const QByteArray& Descriptor);
