// Every setting of the second-generation pointer program and the calibration data of its
// (at most two) camera units, kept in "config.ini" and "param.ini" of its data folder.
#pragma once

#include "pointer2/config/sensor_registers.h"

#include <QString>

#include <array>
#include <string>

namespace vx::p2 {

struct PointF {
    float x = 0.0f;
    float y = 0.0f;
};

// A rectangle of the camera image (pixels of the 640 x 480 frame).
struct RoiRect {
    int x = 0;
    int y = 0;
    int width = 640;
    int height = 480;
};

// A serial number as the bridge reports it: up to 16 characters, zero-filled.
using SerialNumber = std::array<char, 16>;

// Text of a serial number up to its first zero (at most 16 characters).
std::string serialText(const SerialNumber& s);
// At most 16 characters of `text`, the rest zero.
SerialNumber serialFromText(const std::string& text);

// The calibration and link data of one camera unit.
struct PointerUnitRecord {
    bool open = false;
    int linkIndex = 0; // the unit's slot in the device link
    QString firmwareVersion;
    SerialNumber serial{}; // of the unit opened under this record
    std::array<PointF, 16> cameraPoints{};
    std::array<PointF, 16> screenPoints{};
    RoiRect roi;
    int CornerCount = 0; // how many of the points are valid (9 or 16)
    SensorRegisters registers;
};

// Program settings: names in the spelling of the keys where code elsewhere refers to them.
struct PointerSettings {
    bool configLoaded = false;
    int deviceCount = 0;
    bool startProgram = false;
    int radioServer = 0;
    int selectServer = 0;
    int LanguageID = 0;
    int Pen_Touch_Mode = 0; // 0 pen mode, 1 laser-pointer mode
    int autoSensing = 0;
    int Gain_Alignment = 31;
    int Gain_Finger = 0;
    int Gain_AutoCal = 15;
    int FingerTh_parA = 100;
    int FingerTh_plusB = 96;
    bool debug = false;
    int Area_Count_H = 21;
    int Area_Count_L = 213;
    int disValue = 1;
    int pixThSkipF = 1;
    int pixThX = 4;
    int pixThY = 8;

    bool paramLoaded = false;
    int LensSelect = 2; // the start wizard's three lens choices 0, 1, 2
    bool CheckCeiling = true;
    bool CheckRear = false;
    int CalibAction = 0;          // 0 none, 2 after a manual calibration, 3 after an automatic one
    bool referenceScreen = false; // byte 6 of the unit memory header; not in either file
    std::array<SerialNumber, 2> savedSerials{};
};

class PointerConfig {
  public:
    // Uses the data folder of the installation (dataFolder()); sets the defaults, then
    // loads config.ini.
    PointerConfig();
    // Same with an explicit folder (tests, other editions).
    explicit PointerConfig(const QString& folder);

    const QString& folder() const { return folder_; }
    QString configPath() const;
    QString paramPath() const;
    QString workFolder() const; // calibration images

    PointerSettings& settings() { return s_; }
    const PointerSettings& settings() const { return s_; }
    PointerUnitRecord& unit(int u) { return units_[u & 1]; }
    const PointerUnitRecord& unit(int u) const { return units_[u & 1]; }

    // config.ini
    void loadConfig();
    void saveDeviceCount();
    void saveProgramSettings();
    void savePenMode();
    void saveSensorParameters();

    // param.ini
    void loadParams();
    void loadPoints();
    void saveParams();

    void matchSerialOrder();
    void swapUnits();
    bool isCalibrated(int units) const;
    int usableDeviceCount() const;
    int pointsNeeded() const; // 9 with LensSelect 0 and CalibAction 2, else 16
    void resetSensorParameters();
    void incrementDeviceCount() { ++s_.deviceCount; }

    // Unit record helpers.
    void addToCameraPoint(int u, int i, float dx, float dy);
    void clearPoints(int u);

  private:
    void setDefaults();

    QString folder_;
    PointerSettings s_;
    std::array<PointerUnitRecord, 2> units_;
};

} // namespace vx::p2
