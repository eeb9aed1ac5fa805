// The capture devices the board can record from: V4L2 cameras, IEEE 1394 DV camcorders, PulseAudio
// or ALSA sound sources, and, for trying a lesson without hardware, a synthetic camera, DV camera
// and microphone; with what a camera offers (its inputs, standing for a crossbar, its frame sizes
// and its picture controls).
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

enum class TDeviceCategory { Audio, Video };

// One device as FFmpeg opens it: its input format ("v4l2", "iec61883", "dv", "pulse", "alsa",
// "lavfi") and address (a camcorder's: its GUID on the IEEE 1394 bus).
struct TCaptureDevice {
    QString Name;
    QString Format;
    QString Url;
    bool Synthetic = false; // a generated source, paced by the reader to real time
    bool DV = false;        // delivers DV pictures with the camcorder's sound interleaved
};

// The names of the synthetic devices, offered first when VANTORIX_CAPTURE_TEST is "1".
inline constexpr const char* TestCameraName = "Test Camera";
inline constexpr const char* TestDVCameraName = "Test DV Camera";
inline constexpr const char* TestMicrophoneName = "Test Microphone";
// The address of the generated DV stream (read through the "dv" demuxer like a camcorder's).
inline constexpr const char* TestDVStreamUrl = "generated-dv";

// The names of the audio and video capture devices, filled when the board is first shown; the
// recording setup and the recording start read them.
extern QStringList AudioDeviceList;
extern QStringList VideoDeviceList;

// True when VANTORIX_CAPTURE_TEST is "1".
bool CaptureTestSourcesEnabled();

// The devices of a category in a fixed order (synthetic ones first when enabled, then V4L2 cameras,
// then DV camcorders when FFmpeg has its iec61883 input); the position in this list is the device
// index of the settings and of TVideoCap.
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

// A picture control of a camera (brightness, contrast, ...), as V4L2 describes it.
struct TCameraControl {
    enum TKind { Integer, Boolean, Menu };
    uint32_t Id = 0;
    QString Name;
    TKind Kind = Integer;
    int Minimum = 0, Maximum = 0, Step = 1, Default = 0, Value = 0;
    QStringList MenuItems; // a menu's entries by value Minimum..Maximum (empty texts: no such value)
};

// The controls a camera can change now (read-only and inactive ones left out). The synthetic
// cameras offer brightness and contrast, which change their generated pictures.
std::vector<TCameraControl> CameraControls(const TCaptureDevice& Device);
// Gives the control Id the value (clamped to its range); false when the camera refuses.
bool SetCameraControl(const TCaptureDevice& Device, uint32_t Id, int Value);

// The address a source is opened with now: for a synthetic camera its generated picture with the
// current brightness and contrast; the device's own address otherwise.
QString CaptureSourceUrl(const TCaptureDevice& Device);
// The synthetic DV camera's current brightness and contrast (-100..100), read while it runs.
void TestDVPictureSettings(int& Brightness, int& Contrast);
