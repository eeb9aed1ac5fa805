// Process checks over /proc, and the programs this program started, which are the only ones it
// ever ends (by process id).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// One running process: its executable file name and its process id.
struct TProcessEntry {
    QString ExeName;
    pid_t Pid = 0;
};

// Adds every running process (of every user) to List.
void ListProcesses(QList<TProcessEntry>& List);

// True when a running process's executable name equals ExeName ignoring case.
bool IsProcessRunning(const QString& ExeName);

// Ends a running process named ExeName (trimmed, ignoring case) that this program started
// (StartChildProgram or the conversion runner), by its process id. True when one was ended;
// False when none of ours runs under that name or ending it failed.
bool KillProcessByName(const QString& ExeName);

// Starts Program with Arguments (an argument list, never a shell), detached, and remembers it so
// that KillProcessByName may end it. The process id, or 0 when it could not be started.
pid_t StartChildProgram(const QString& Program, const QStringList& Arguments);

// The registry of started children, for the runners that start processes themselves.
void RegisterChildProcess(pid_t Pid, const QString& ExeName);
void UnregisterChildProcess(pid_t Pid);

// The executable name of a running process ("" when it is not running).
QString ProcessExeName(pid_t Pid);
