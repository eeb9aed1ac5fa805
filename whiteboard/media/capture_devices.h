// The capture devices the board can record from: V4L2 cameras, PulseAudio or ALSA sound sources,
// and, for trying a lesson without hardware, a synthetic camera and microphone; with what a
// camera offers (its inputs, standing for a crossbar, and its frame sizes).
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

enum class TDeviceCategory { Audio, Video };

// One device as FFmpeg opens it: its input format ("v4l2", "pulse", "alsa", "lavfi") and address.
struct TCaptureDevice {
    QString Name;
    QString Format;
    QString Url;
    bool Synthetic = false; // a generated source, paced by the reader to real time
};

// The names of the synthetic devices, offered first when VANTORIX_CAPTURE_TEST is "1".
inline constexpr const char* TestCameraName = "Test Camera";
inline constexpr const char* TestMicrophoneName = "Test Microphone";

// The names of the audio and video capture devices, filled when the board is first shown; the
// recording setup and the recording start read them.
extern QStringList AudioDeviceList;
extern QStringList VideoDeviceList;

// True when VANTORIX_CAPTURE_TEST is "1".
bool CaptureTestSourcesEnabled();

// The devices of a category in a fixed order (synthetic ones first when enabled); the position in
// this list is the device index of the settings and of TVideoCap.
std::vector<TCaptureDevice> ListCaptureDevices(TDeviceCategory Category);

// Appends the name of every device of the category to List and returns List's count afterwards.
int EnumCaptureDevices(TDeviceCategory Category, QStringList& List);

// The name of a crossbar pin's physical type ("Video Composite", "S-Video", ...).
QString CrossbarPhysicalTypeName(int Type);

// The video inputs of a V4L2 camera, named by the physical type they stand for; Current receives
// the input in use. Empty for a camera with one input or none that can be asked.
QStringList CameraInputNames(const TCaptureDevice& Device, int* Current);
// Switches the camera to input Index; false when it refuses.
bool SelectCameraInput(const TCaptureDevice& Device, int Index);

// The capture formats a camera offers: subtype name, a blank, width, " X ", height.
QStringList CameraFrameSizes(const TCaptureDevice& Device);
