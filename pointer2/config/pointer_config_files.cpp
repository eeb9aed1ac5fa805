// Reading and writing config.ini and param.ini.
#include "pointer2/config/pointer_config.h"

#include "platform/inifile.h"
#include "platform/numeric.h"

#include <QDir>
#include <QFileInfo>

namespace vx::p2 {

namespace {

// These names are the file format: under a changed name, values in existing files would no longer
// be found and the fields would keep their defaults.
const QString kConfiguration = QStringLiteral("Configuration");
const QString kSensor = QStringLiteral("Sensor_Parameter");
const QString kDebug = QStringLiteral("Debug_Threshold");
const QString kRoi = QStringLiteral("ROI_Parameter");

// A missing key leaves the field as it is; a value that is not a number reads as 0.
void readInt(const TIniFile& ini, const QString& section, const QString& key, int& field) {
    // Without the ValueExists test the fallback 0 would overwrite defaults, such as 31 for
    // Gain_Alignment.
    if (ini.ValueExists(section, key)) field = ini.ReadInteger(section, key, 0);
}

// Any number other than 0 counts as true; the save methods write 1 or 0.
void readFlag(const TIniFile& ini, const QString& section, const QString& key, bool& field) {
    if (ini.ValueExists(section, key)) field = ini.ReadInteger(section, key, 0) != 0;
}

// A point coordinate is read as a whole number into its single-precision field.
void readCoord(const TIniFile& ini, const QString& section, const QString& key, float& field) {
    // This matches coordText, which writes whole numbers only.
    if (ini.ValueExists(section, key)) field = static_cast<float>(ini.ReadInteger(section, key, 0));
}

// Points are kept on whole pixels: written with no decimals, halves to even.
QString coordText(float v) {
    // 10.5 becomes "10" and 11.5 becomes "12", so a point shifted by a fraction can move by up to
    // half a pixel after a save and a load.
    return QString::number(RoundHalfEven(v));
}

// Point 3 with axis "X" gives "No3.X"; the numbers start at 0. Loading and saving both build their
// keys here, so they cannot drift apart.
QString pointKey(int i, const char* axis) {
    return QStringLiteral("No%1.%2").arg(i).arg(QLatin1String(axis));
}

// dataFolder() creates only the machine-wide folder. Its fallback in the user's configuration
// folder, or a folder passed to the constructor, may first come into being here.
void writeFile(TIniFile& ini, const QString& folder) {
    QDir().mkpath(folder);
    ini.UpdateFile(); // write failures are not reported
}

} // namespace

// Without a file the settings keep what they held, which in the constructor means the defaults,
// and configLoaded tells the caller so. A file holding only some of the keys still counts as
// loaded.
void PointerConfig::loadConfig() {
    if (!QFileInfo::exists(configPath())) {
        s_.configLoaded = false;
        return;
    }
    const TIniFile ini(configPath());
    readFlag(ini, kConfiguration, QStringLiteral("Start_Program"), s_.startProgram);
    readInt(ini, kConfiguration, QStringLiteral("Radio_Server"), s_.radioServer);
    readInt(ini, kConfiguration, QStringLiteral("Select_Server"), s_.selectServer);
    readInt(ini, kConfiguration, QStringLiteral("LanguageID"), s_.LanguageID);
    readInt(ini, kConfiguration, QStringLiteral("Pen_Touch_Mode"), s_.Pen_Touch_Mode);
    readInt(ini, kConfiguration, QStringLiteral("Auto_Sensing"), s_.autoSensing);
    readInt(ini, kSensor, QStringLiteral("Gain_Alignment"), s_.Gain_Alignment);
    readInt(ini, kSensor, QStringLiteral("Gain_Finger"), s_.Gain_Finger);
    readInt(ini, kSensor, QStringLiteral("Gain_AutoCal"), s_.Gain_AutoCal);
    readInt(ini, kSensor, QStringLiteral("FingerTh_parA"), s_.FingerTh_parA);
    readInt(ini, kSensor, QStringLiteral("FingerTh_plusB"), s_.FingerTh_plusB);
    // Together these two hold one cell count, split as in areaCountHigh and areaCountLow: the
    // defaults 21 and 213 stand for 21 * 256 + 213 = 5589. Load and save them as a pair.
    readInt(ini, kDebug, QStringLiteral("Area_Count_H"), s_.Area_Count_H);
    readInt(ini, kDebug, QStringLiteral("Area_Count_L"), s_.Area_Count_L);
    readInt(ini, kDebug, QStringLiteral("DIS_Value"), s_.disValue);
    readInt(ini, kDebug, QStringLiteral("PixTh_SkipF"), s_.pixThSkipF);
    readInt(ini, kDebug, QStringLiteral("PixTh_X"), s_.pixThX);
    readInt(ini, kDebug, QStringLiteral("PixTh_Y"), s_.pixThY);
    s_.configLoaded = true;
}

// Writes the raw count, not the one limited by usableDeviceCount.
void PointerConfig::saveDeviceCount() {
    TIniFile ini(configPath());
    ini.WriteInteger(QStringLiteral("Device"), QStringLiteral("Count"), s_.deviceCount);
    writeFile(ini, folder_);
}

// Pen_Touch_Mode and the sensor keys are not written here; a change to those needs savePenMode or
// saveSensorParameters as well.
void PointerConfig::saveProgramSettings() {
    TIniFile ini(configPath());
    ini.WriteInteger(kConfiguration, QStringLiteral("Start_Program"), s_.startProgram ? 1 : 0);
    ini.WriteInteger(kConfiguration, QStringLiteral("Radio_Server"), s_.radioServer);
    ini.WriteInteger(kConfiguration, QStringLiteral("Select_Server"), s_.selectServer);
    ini.WriteInteger(kConfiguration, QStringLiteral("LanguageID"), s_.LanguageID);
    ini.WriteString(kConfiguration, QStringLiteral("Server_URL"), QString());
    ini.WriteInteger(kDebug, QStringLiteral("Area_Count_H"), s_.Area_Count_H);
    ini.WriteInteger(kDebug, QStringLiteral("Area_Count_L"), s_.Area_Count_L);
    ini.WriteInteger(kDebug, QStringLiteral("DIS_Value"), s_.disValue);
    ini.WriteInteger(kDebug, QStringLiteral("PixTh_SkipF"), s_.pixThSkipF);
    ini.WriteInteger(kDebug, QStringLiteral("PixTh_X"), s_.pixThX);
    ini.WriteInteger(kDebug, QStringLiteral("PixTh_Y"), s_.pixThY);
    writeFile(ini, folder_);
}

// Kept apart so that storing a mode switch does not also store other settings that have changed in
// memory.
void PointerConfig::savePenMode() {
    TIniFile ini(configPath());
    ini.WriteInteger(kConfiguration, QStringLiteral("Pen_Touch_Mode"), s_.Pen_Touch_Mode);
    writeFile(ini, folder_);
}

// resetSensorParameters changes memory only; this call is what makes the reset values last.
void PointerConfig::saveSensorParameters() {
    TIniFile ini(configPath());
    ini.WriteInteger(kSensor, QStringLiteral("Gain_Alignment"), s_.Gain_Alignment);
    ini.WriteInteger(kSensor, QStringLiteral("Gain_Finger"), s_.Gain_Finger);
    ini.WriteInteger(kSensor, QStringLiteral("Gain_AutoCal"), s_.Gain_AutoCal);
    ini.WriteInteger(kSensor, QStringLiteral("FingerTh_parA"), s_.FingerTh_parA);
    ini.WriteInteger(kSensor, QStringLiteral("FingerTh_plusB"), s_.FingerTh_plusB);
    writeFile(ini, folder_);
}

// The constructor does not call this, so until a caller does, the lens choice, corner counts and
// saved serials are at their defaults. With no param.ini, the fields stay as they are and
// paramLoaded is false.
void PointerConfig::loadParams() {
    if (!QFileInfo::exists(paramPath())) {
        s_.paramLoaded = false;
        return;
    }
    const TIniFile ini(paramPath());
    readInt(ini, kConfiguration, QStringLiteral("LensSelect"), s_.LensSelect);
    readFlag(ini, kConfiguration, QStringLiteral("CheckCeiling"), s_.CheckCeiling);
    readFlag(ini, kConfiguration, QStringLiteral("CheckRear"), s_.CheckRear);
    // These keys count units from 1 while the arrays count from 0: SerialNumber1 fills
    // savedSerials[0]. The point sections and ROI keys count from 0, so the same unit's points are
    // under USImage_0.
    for (int n = 1; n <= 2; ++n) {
        readInt(ini, kConfiguration, QStringLiteral("CornerCount%1").arg(n), units_[n - 1].CornerCount);
        const QString key = QStringLiteral("SerialNumber%1").arg(n);
        // The saved serial goes to savedSerials and not to the unit's own serial field, because
        // matchSerialOrder has to compare the two.
        if (ini.ValueExists(kConfiguration, key))
            s_.savedSerials[n - 1] =
                serialFromText(ini.ReadString(kConfiguration, key, QString()).toStdString());
    }
    // With LensSelect this decides pointsNeeded, and so whether the corner counts just read amount
    // to a calibration.
    readInt(ini, kConfiguration, QStringLiteral("CalibAction"), s_.CalibAction);
    loadPoints();
    s_.paramLoaded = true;
}

// Fills both records strictly by index, whichever unit each one holds at the time.
// matchSerialOrder relies on this after a swap. It opens param.ini and reads CalibAction itself
// because it is also called without loadParams.
void PointerConfig::loadPoints() {
    const TIniFile ini(paramPath());
    readInt(ini, kConfiguration, QStringLiteral("CalibAction"), s_.CalibAction);
    for (int u = 0; u < 2; ++u) {
        PointerUnitRecord& r = units_[u];
        const QString image = QStringLiteral("USImage_%1").arg(u);
        const QString pattern = QStringLiteral("USPattern_%1").arg(u);
        // Reads all 16 slots whatever CornerCount says. After a 9-point calibration only No0 to
        // No8 are valid; the later slots may hold anything and must not be used.
        for (int i = 0; i < 16; ++i) {
            readCoord(ini, image, pointKey(i, "X"), r.cameraPoints[i].x);
            readCoord(ini, image, pointKey(i, "Y"), r.cameraPoints[i].y);
            readCoord(ini, pattern, pointKey(i, "X"), r.screenPoints[i].x);
            readCoord(ini, pattern, pointKey(i, "Y"), r.screenPoints[i].y);
        }
        // With no ROI keys, a fresh record keeps the whole 640 x 480 frame.
        readInt(ini, kRoi, QStringLiteral("ROIRect_%1_x").arg(u), r.roi.x);
        readInt(ini, kRoi, QStringLiteral("ROIRect_%1_y").arg(u), r.roi.y);
        readInt(ini, kRoi, QStringLiteral("ROIRect_%1_width").arg(u), r.roi.width);
        readInt(ini, kRoi, QStringLiteral("ROIRect_%1_height").arg(u), r.roi.height);
    }
}

// Writes both records even when one unit is in use, so the memory state must be complete
// beforehand: call loadParams first, or defaults replace the stored calibration.
void PointerConfig::saveParams() {
    // Ties each set of points to the unit now opened under that record. From here on
    // matchSerialOrder takes the current order as the saved one, so units found the other way
    // round must be matched before this.
    for (int u = 0; u < 2; ++u)
        s_.savedSerials[u] = units_[u].serial;
    TIniFile ini(paramPath());
    ini.WriteInteger(kConfiguration, QStringLiteral("LensSelect"), s_.LensSelect);
    ini.WriteInteger(kConfiguration, QStringLiteral("CheckCeiling"), s_.CheckCeiling ? 1 : 0);
    ini.WriteInteger(kConfiguration, QStringLiteral("CheckRear"), s_.CheckRear ? 1 : 0);
    for (int n = 1; n <= 2; ++n) {
        ini.WriteInteger(kConfiguration, QStringLiteral("CornerCount%1").arg(n), units_[n - 1].CornerCount);
        // serialText drops the zero padding, which serialFromText puts back on loading.
        ini.WriteString(kConfiguration, QStringLiteral("SerialNumber%1").arg(n),
                        QString::fromStdString(serialText(s_.savedSerials[n - 1])));
    }
    ini.WriteInteger(kConfiguration, QStringLiteral("CalibAction"), s_.CalibAction);
    for (int u = 0; u < 2; ++u) {
        const PointerUnitRecord& r = units_[u];
        // CornerCount can come straight from the file, so it is capped to the array size: 9 writes
        // No0 to No8, 20 writes 16 points, and 0 writes none and leaves the point keys untouched.
        const int count = std::min(r.CornerCount, 16);
        const QString image = QStringLiteral("USImage_%1").arg(u);
        const QString pattern = QStringLiteral("USPattern_%1").arg(u);
        for (int i = 0; i < count; ++i) {
            ini.WriteString(image, pointKey(i, "X"), coordText(r.cameraPoints[i].x));
            ini.WriteString(image, pointKey(i, "Y"), coordText(r.cameraPoints[i].y));
        }
        for (int i = 0; i < count; ++i) {
            ini.WriteString(pattern, pointKey(i, "X"), coordText(r.screenPoints[i].x));
            ini.WriteString(pattern, pointKey(i, "Y"), coordText(r.screenPoints[i].y));
        }
    }
    // The ROI does not depend on CornerCount and is written even for a unit without points.
    for (int u = 0; u < 2; ++u) {
        const RoiRect& roi = units_[u].roi;
        ini.WriteInteger(kRoi, QStringLiteral("ROIRect_%1_x").arg(u), roi.x);
        ini.WriteInteger(kRoi, QStringLiteral("ROIRect_%1_y").arg(u), roi.y);
        ini.WriteInteger(kRoi, QStringLiteral("ROIRect_%1_width").arg(u), roi.width);
        ini.WriteInteger(kRoi, QStringLiteral("ROIRect_%1_height").arg(u), roi.height);
    }
    writeFile(ini, folder_);
}

} // namespace vx::p2
