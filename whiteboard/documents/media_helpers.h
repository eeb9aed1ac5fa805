// What the recording features ask of the system: encoder and player presence, the length of a
// recorded media file, the frame size of a media profile and the DV camera/profile check.
#pragma once

#include <QString>

#include <functional>

class QObject;

// True when the Windows Media encoders for video (wmv2) and sound (wmav2) are available.
bool IsMediaEncoderInstalled();

// Name of the lesson player program, looked for beside this program.
inline constexpr const char* PlayerProgramName = "ScriboraPlayer";

// True when the lesson player program exists (executable) beside the program.
bool IsPlayerInstalled();

// Duration of the recording in WorkFolder in 100-nanosecond units: Kind 1 "$Audio.wma",
// Kind 2 "$Video.wmv"; 0 for other kinds and for a file that cannot be opened. Owner is kept for
// the callers' sake and not used.
double GetRecordedMediaDuration(QObject* Owner, int Kind);
// The same for the media file at Path.
double MediaFileDuration(const QString& Path);

// Copies the sound and video of the media file In into a complete Windows Media file Out, as far
// as In can be read: a recording whose writer ended without finishing it plays again, with its
// length and index. False when nothing could be read from In or Out could not be written.
bool RemuxMediaFile(const QString& In, const QString& Out);

// Reads a Windows Media profile file (.prx, XML) and, for every video stream, sets Width and
// Height to the right and bottom of its source rectangle; both stay unchanged without a video
// stream. Throws std::runtime_error when the file cannot be read or is not a profile.
void ReadProfileVideoSize(const QString& FileName, int& Width, int& Height);

// Shows an error box for the text catalogue entry Messages/<MsgKey> (English default given).
using TShowErrorMessage = std::function<void(int MsgKey, const QString& EnglishDefault)>;

// Checks that the configured video device (ConfigInfo.VideoDevice; IsDVDevice answers whether
// it is a DV camera) and ConfigInfo.VideoProfile fit each other: a DV camera needs a profile
// whose name contains "DV" (case-sensitive), any other camera one without it. On a mismatch it
// shows message 166 or 167 and returns false.
bool CheckDVProfile(const std::function<bool(int VideoDevice)>& IsDVDevice,
                    const TShowErrorMessage& ShowError);
