/*
 * Moves the program's settings and camera calibration between an ini file and the tracking engine.
 * Plain settings live in fixed sections, while calibration values go into sections named after
 * screen size and camera, so they are found again only with the same width and height. Section
 * names and some value ranges depend on the edition. Reading is tolerant: a missing integer counts
 * as 0, and a missing calibration number leaves the engine's current value in place.
 */
#include "pointer1/shell/settings_file.h"

#include "platform/inifile.h"

#include <cstdlib>

namespace vx::p1 {

namespace {

const QString kState = QStringLiteral("State");

// Asks for the longest value the ini class supports, so the cut to a number's length is left to
// the leading... helpers.
QString raw(const TIniFile& ini, const QString& section, const QString& key) {
    TIniStringForm whole;
    whole.maxLength = TIniFile::kMaxValueLength;
    return ini.ReadString(section, key, QString(), whole);
}

} // namespace

// Reads digits up to the first character that doesn't fit: "12abc" gives 12, empty or non-numeric
// text gives 0.
int SettingsFile::leadingInt(const QString& text, int chars) {
    const QByteArray bytes = text.left(chars).toLatin1();
    return std::atoi(bytes.constData());
}

double SettingsFile::leadingDouble(const QString& text, double keep, int chars) {
    const QByteArray bytes = text.left(chars).toLatin1();
    char* end = nullptr;
    const double v = std::strtod(bytes.constData(), &end);
    // strtod leaves end at the start when it found no number. That separates a missing value,
    // which returns keep, from a stored 0.
    return end == bytes.constData() ? keep : v;
}

// For camera 0 at 1920 x 1080 this is "Vector0_1920_1080E" with the vision shell and
// "1920_1080_Vector0" without. Saving and loading both build the name here, so a change of format
// orphans stored calibrations.
QString SettingsFile::vectorSection(int width, int height, int camera) const {
    return edition_.visionShell ? QStringLiteral("Vector%1_%2_%3E").arg(camera).arg(width).arg(height)
                                : QStringLiteral("%1_%2_Vector%3").arg(width).arg(height).arg(camera);
}

QString SettingsFile::paramSection(int width, int height, int camera) const {
    return edition_.visionShell ? QStringLiteral("Param%1_%2_%3E").arg(camera).arg(width).arg(height)
                                : QStringLiteral("%1_%2_Param%3").arg(width).arg(height).arg(camera);
}

// With fromCamera set, the dialog settings are left untouched and only the program settings are
// read. The language is not filled in here; loadLanguageId reads it separately.
void SettingsFile::load(DialogSettings& s, ProgramSettings& p, bool fromCamera) const {
    const TIniFile ini(path_);
    auto state = [&](const char* key) { return leadingInt(raw(ini, kState, QLatin1String(key))); };
    if (!fromCamera) {
        if (edition_.visionShell)
            s.spare[0] = leadingInt(raw(ini, QStringLiteral("Firmware"), QStringLiteral("Version")));
        s.save = state("Save") != 0;
        s.ceiling = state("Check Ceiling") != 0;
        s.rear = state("Check Rear") != 0;
        s.model = state("Lens Angles");
        s.scribora = state("Scribora");
        // The vision edition knows only off and on here, so any non-zero number becomes 1; the
        // other edition keeps the number as stored.
        if (edition_.visionShell) s.scribora = s.scribora != 0 ? 1 : 0;
    }
    p.startProgram = state("Start Program");
    if (edition_.visionShell) p.startProgram = p.startProgram != 0 ? 1 : 0;
    p.radioServer = state("Radio Server");
    p.selectServer = state("Select Server");
}

// A missing entry gives 0, which chooseLanguage takes as the system's language.
int SettingsFile::loadLanguageId() const {
    return leadingInt(raw(TIniFile(path_), kState, QStringLiteral("LanguageID")));
}

// The result is that of the final UpdateFile; the single writes before it report nothing to the
// caller.
bool SettingsFile::save(CTrackingEngine& engine, const ProgramSettings& p, int width, int height) const {
    TIniFile ini(path_);
    const DialogSettings& s = engine.settings();
    auto put = [&](const QString& section, const char* key, int v) {
        ini.WriteString(section, QLatin1String(key), QString::number(v));
    };
    if (edition_.visionShell) put(QStringLiteral("Firmware"), "Version", s.spare[0]);
    put(kState, "Save", s.save ? 1 : 0);
    put(kState, "Check Ceiling", s.ceiling ? 1 : 0);
    put(kState, "Check Rear", s.rear ? 1 : 0);
    put(kState, "Lens Angles", s.model);
    put(kState, "Scribora", s.scribora);
    put(kState, "Start Program", p.startProgram);
    put(kState, "Select Server", p.selectServer);
    put(kState, "Radio Server", p.radioServer);
    put(kState, "LanguageID", p.languageId);
    put(QStringLiteral("Device"), "Count", engine.GetCameraCount());
    // Calibration is stored for the first two cameras at most, while Count above records the
    // engine's full number: with four cameras, Count is 4 and only cameras 0 and 1 get sections.
    for (int cam = 0; cam < engine.GetCameraCount() && cam < 2; ++cam) {
        // Only the active model's numbers are written: nine homography values for model 1, lens
        // parameters for model 0, nothing for other models.
        if (s.model == 1) {
            const auto& h = engine.homography(cam).h();
            // Eighteen decimals keep small coefficients usable; with the default six, 0.00001234
            // would be stored as 0.000012.
            for (int i = 0; i < 9; ++i)
                ini.WriteString(vectorSection(width, height, cam), QStringLiteral("v%1").arg(i),
                                QString::asprintf("%.18f", h[static_cast<size_t>(i)]));
        } else if (s.model == 0) {
            const auto& params = engine.lensModel(cam).model().params();
            for (int i = 0; i < p2::LensModel::kParamCount; ++i)
                ini.WriteString(paramSection(width, height, cam), QStringLiteral("p%1").arg(i),
                                QString::asprintf("%.18f", params[static_cast<size_t>(i)]));
        }
    }
    return ini.UpdateFile();
}

void SettingsFile::loadCalibration(CTrackingEngine& engine, int width, int height, int model) const {
    const TIniFile ini(path_);
    const int cameras = std::min(engine.GetCameraCount(), 2);
    // Model 1 loads just the homography and model 0 just the lens parameters; any other number
    // passes both tests and loads both.
    if (model != 0) {
        for (int cam = 0; cam < cameras; ++cam) {
            // Starts from the engine's current matrix, so each unreadable entry keeps its old
            // value and a partly filled section yields a mix of both.
            std::array<double, 9> h = engine.homography(cam).h();
            for (int i = 0; i < 9; ++i)
                h[static_cast<size_t>(i)] =
                    leadingDouble(raw(ini, vectorSection(width, height, cam), QStringLiteral("v%1").arg(i)),
                                  h[static_cast<size_t>(i)]);
            engine.homography(cam).setH(h);
        }
    }
    if (model != 1) {
        for (int cam = 0; cam < cameras; ++cam) {
            // The same fallback as for the homography, value by value, before the set is handed
            // back whole.
            p2::LensModel::Params params = engine.lensModel(cam).model().params();
            for (int i = 0; i < p2::LensModel::kParamCount; ++i)
                params[static_cast<size_t>(i)] =
                    leadingDouble(raw(ini, paramSection(width, height, cam), QStringLiteral("p%1").arg(i)),
                                  params[static_cast<size_t>(i)]);
            engine.lensModel(cam).model().setParams(params);
        }
    }
}

// One camera with a matching section is enough. Only section names are checked, not the values in
// them, and a camera count of 0 gives false.
bool SettingsFile::hasLensSection(int cameras, int width, int height) const {
    const QStringList names = TIniFile(path_).ReadSections();
    for (int cam = 0; cam < cameras; ++cam)
        if (names.contains(paramSection(width, height, cam), Qt::CaseInsensitive)) return true;
    return false;
}

} // namespace vx::p1
