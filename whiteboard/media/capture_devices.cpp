/*
 * Finds cameras, DV camcorders and sound sources, and reads or changes a camera's inputs, frame
 * sizes and picture controls. ListCaptureDevices() builds descriptors whose Format and Url say how
 * to open the device; callers hand a descriptor back to the other functions, which pick the
 * synthetic, V4L2 or empty answer from it. No device node stays open between calls: a V4L2 query
 * opens it by path and closes it on return. The synthetic cameras keep their input and picture
 * settings in variables of this file instead, shared by descriptors of the same name.
 */
#include "capture_devices.h"

#include <QDir>
#include <QFile>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
}

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

// A V4L2 device node, closed on every path.
class TVideoNode {
  public:
    explicit TVideoNode(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK)) {}
    ~TVideoNode() {
        if (fd_ >= 0) ::close(fd_);
    }
    TVideoNode(const TVideoNode&) = delete;
    TVideoNode& operator=(const TVideoNode&) = delete;
    bool Ok() const { return fd_ >= 0; }
    // T has to be the structure that the request code expects, since ioctl() takes an untyped
    // pointer. A call broken off by a signal is repeated; other errors give false.
    template <typename T> bool Ask(unsigned long request, T* arg) const {
        int r;
        do {
            r = ::ioctl(fd_, request, arg);
        } while (r < 0 && errno == EINTR);
        return r == 0;
    }

  private:
    int fd_;
};

std::vector<TCaptureDevice> V4L2Cameras() {
    std::vector<std::pair<int, TCaptureDevice>> found;
    // QDir::System is needed because device nodes are not regular files.
    const QStringList nodes =
        QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System);
    for (const QString& node : nodes) {
        bool ok = false;
        // "video10" gives 10; a name with something other than a number after "video" is skipped.
        const int number = node.mid(5).toInt(&ok);
        if (!ok) continue;
        const QString path = QStringLiteral("/dev/") + node;
        TVideoNode dev(path);
        v4l2_capability cap{};
        if (!dev.Ok() || !dev.Ask(VIDIOC_QUERYCAP, &cap)) continue;
        // capabilities describes the whole device, device_caps just the opened node. A webcam's
        // second node for metadata would otherwise pass as a camera.
        const uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
        if (!(caps & V4L2_CAP_VIDEO_CAPTURE)) continue;
        TCaptureDevice d;
        // card is a fixed-size field, so the length is bounded by it in case no zero byte ends the
        // text.
        d.Name = QString::fromUtf8(reinterpret_cast<const char*>(cap.card),
                                   int(strnlen(reinterpret_cast<const char*>(cap.card), sizeof cap.card)));
        d.Format = QStringLiteral("v4l2");
        d.Url = path;
        found.emplace_back(number, d);
    }
    // By number, since an order by name would put video10 ahead of video2.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TCaptureDevice> out;
    for (auto& f : found)
        out.push_back(std::move(f.second));
    return out;
}

// Sysfs values end in a line feed, which trimmed() removes. An unreadable file gives an empty
// string, which DVCamcorders() treats as a missing value.
QString SysfsText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll()).trimmed();
}

// The DV camcorders on the IEEE 1394 bus: the nodes with an AV/C unit (specifier 0x00a02d), named
// by their vendor and model, addressed by their GUID as FFmpeg's iec61883 input takes it. Only
// offered when this FFmpeg has that input.
std::vector<TCaptureDevice> DVCamcorders() {
    std::vector<TCaptureDevice> out;
    if (!av_find_input_format("iec61883")) return out;
    const QDir bus(QStringLiteral("/sys/bus/firewire/devices"));
    const QStringList entries =
        bus.entryList({QStringLiteral("fw*")}, QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& node : entries) {
        if (node.contains(QLatin1Char('.'))) continue; // a unit, looked at with its node
        bool avc = false;
        // The units of fw1 are the entries fw1.0, fw1.1 and so on; one AV/C unit among them is
        // enough. Base 0 lets toUInt() read the 0x prefix.
        for (const QString& unit :
             bus.entryList({node + QStringLiteral(".*")}, QDir::Dirs | QDir::System | QDir::NoDotAndDotDot))
            if (SysfsText(bus.filePath(unit + QStringLiteral("/specifier_id"))).toUInt(nullptr, 0) ==
                0x00a02d)
                avc = true;
        const QString guid = SysfsText(bus.filePath(node + QStringLiteral("/guid")));
        if (!avc || guid.isEmpty()) continue;
        TCaptureDevice d;
        d.Name = (SysfsText(bus.filePath(node + QStringLiteral("/vendor_name"))) + QLatin1Char(' ') +
                  SysfsText(bus.filePath(node + QStringLiteral("/model_name"))))
                     .trimmed();
        if (d.Name.isEmpty()) d.Name = QStringLiteral("DV Camcorder ") + guid;
        d.Format = QStringLiteral("iec61883");
        d.Url = guid;
        d.DV = true;
        out.push_back(d);
    }
    return out;
}

// The sound sources of one FFmpeg input device kind ("pulse" or "alsa"); monitors of outputs are
// not microphones and are left out.
std::vector<TCaptureDevice> SoundSources(const char* format) {
    std::vector<TCaptureDevice> out;
    const AVInputFormat* input = av_find_input_format(format);
    // An input this FFmpeg was built without gives an empty list, which lets the caller go on to
    // the next one.
    if (!input) return out;
    AVDeviceInfoList* list = nullptr;
    if (avdevice_list_input_sources(input, nullptr, nullptr, &list) < 0 || !list) {
        avdevice_free_list_devices(&list);
        return out;
    }
    for (int i = 0; i < list->nb_devices; ++i) {
        const AVDeviceInfo* info = list->devices[i];
        if (!info || !info->device_name) continue;
        const QString name = QString::fromUtf8(info->device_name);
        if (name.endsWith(QLatin1String(".monitor")) || name == QLatin1String("null")) continue;
        TCaptureDevice d;
        d.Name = info->device_description ? QString::fromUtf8(info->device_description) : name;
        d.Format = QString::fromLatin1(format);
        d.Url = name;
        out.push_back(d);
    }
    avdevice_free_list_devices(&list);
    return out;
}

} // namespace

QStringList AudioDeviceList;
QStringList VideoDeviceList;

bool CaptureTestSourcesEnabled() {
    return qgetenv("VANTORIX_CAPTURE_TEST") == "1";
}

std::vector<TCaptureDevice> ListCaptureDevices(TDeviceCategory Category) {
    // A static's initializer runs once, on the first call, even with several threads. It has to
    // come before the listings, because av_find_input_format() knows the device inputs only after
    // registration.
    static const bool registered = [] {
        avdevice_register_all();
        return true;
    }();
    (void)registered;
    std::vector<TCaptureDevice> out;
    if (CaptureTestSourcesEnabled()) {
        TCaptureDevice d;
        d.Format = QStringLiteral("lavfi");
        d.Synthetic = true;
        if (Category == TDeviceCategory::Video) {
            d.Name = QLatin1String(TestCameraName);
            d.Url = QStringLiteral("testsrc2=size=640x480:rate=30");
            out.push_back(d);
            // A camcorder's stream made here, read by the same demuxer as a real one's.
            TCaptureDevice dv;
            dv.Name = QLatin1String(TestDVCameraName);
            dv.Format = QStringLiteral("dv");
            dv.Url = QLatin1String(TestDVStreamUrl);
            dv.Synthetic = true;
            dv.DV = true;
            out.push_back(dv);
        } else {
            d.Name = QLatin1String(TestMicrophoneName);
            // 10 ms blocks keep the sound clock fine-grained.
            d.Url = QStringLiteral("sine=frequency=440:sample_rate=44100:samples_per_frame=441");
            out.push_back(d);
        }
    }
    if (Category == TDeviceCategory::Video) {
        for (TCaptureDevice& d : V4L2Cameras())
            out.push_back(std::move(d));
        for (TCaptureDevice& d : DVCamcorders())
            out.push_back(std::move(d));
    } else {
        // The sound server's sources when one runs; ALSA's devices otherwise.
        std::vector<TCaptureDevice> sources = SoundSources("pulse");
        // ALSA is asked just when the first listing is empty; asking both could show the same
        // microphone twice.
        if (sources.empty()) sources = SoundSources("alsa");
        for (TCaptureDevice& d : sources)
            out.push_back(std::move(d));
    }
    return out;
}

// Names are added to what List already holds, and the result is the size of the whole list: two
// old entries and three devices give 5.
int EnumCaptureDevices(TDeviceCategory Category, QStringList& List) {
    for (const TCaptureDevice& d : ListCaptureDevices(Category))
        List.append(d.Name);
    return int(List.size());
}

QString CrossbarPhysicalTypeName(int Type) {
    static const char* const video[] = {"Video Tuner",
                                        "Video Composite",
                                        "S-Video",
                                        "Video RGB",
                                        "Video YRYBY",
                                        "Video Serial Digital",
                                        "Video Parallel Digital",
                                        "Video SCSI",
                                        "Video AUX",
                                        "Video 1394",
                                        "Video USB",
                                        "Video Decoder",
                                        "Video Encoder"};
    static const char* const audio[] = {
        "Audio Tuner",  "Audio Line",   "Audio Microphone", "Audio AES/EBU Digital",
        "Audio S/PDIF", "Audio SCSI",   "Audio AUX",        "Audio 1394",
        "Audio USB",    "Audio Decoder"};
    // Video types start at 1 and audio types at 4096, hence the two offsets: 6 gives video[5],
    // "Video Serial Digital", and 4098 gives audio[2], "Audio Microphone". The bounds have to
    // follow the tables' lengths, 13 and 10.
    if (Type >= 1 && Type <= 13) return QLatin1String(video[Type - 1]);
    if (Type >= 4096 && Type <= 4105) return QLatin1String(audio[Type - 4096]);
    return QStringLiteral("Unknown Type");
}

namespace {

// The physical type a V4L2 input stands for, from its kind and name.
int PhysicalTypeOf(const v4l2_input& in) {
    if (in.type == V4L2_INPUT_TYPE_TUNER) return 1;
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(in.name)).toLower();
    if (name.contains(QLatin1String("composite"))) return 2;
    if (name.contains(QLatin1String("s-video")) || name.contains(QLatin1String("svideo"))) return 3;
    if (name.contains(QLatin1String("component"))) return 5;
    if (name.contains(QLatin1String("hdmi")) || name.contains(QLatin1String("dvi"))) return 6;
    return 11; // a camera's own sensor: the USB video of a webcam
}

// The synthetic camera stands for a capture card with three inputs, so the input choice can be
// tried and tested without hardware; the input in use lives as long as the program.
const int TestCameraInputTypes[] = {2, 3, 11};
// An index into the table above, not a physical type: 1 stands for type 3, "S-Video".
int TestCameraRoutedInput = 0;

} // namespace

QStringList CameraInputNames(const TCaptureDevice& Device, int* Current) {
    // Set first, so the early returns and a failed query leave a defined value.
    if (Current) *Current = 0;
    if (Device.Synthetic && Device.Name == QLatin1String(TestCameraName)) {
        QStringList names;
        for (int type : TestCameraInputTypes)
            names.append(CrossbarPhysicalTypeName(type));
        if (Current) *Current = TestCameraRoutedInput;
        return names;
    }
    if (Device.Format != QLatin1String("v4l2")) return {};
    TVideoNode dev(Device.Url);
    if (!dev.Ok()) return {};
    QStringList names;
    // Inputs are numbered from 0 without gaps, so the first refused index ends the list; 64 bounds
    // the loop whatever the driver says.
    for (uint32_t i = 0; i < 64; ++i) {
        v4l2_input in{};
        in.index = i;
        if (!dev.Ask(VIDIOC_ENUMINPUT, &in)) break;
        names.append(CrossbarPhysicalTypeName(PhysicalTypeOf(in)));
    }
    // A single input leaves nothing to choose, so it is reported like no input at all; a caller
    // gets either an empty list or at least two names.
    if (names.size() < 2) return {};
    int current = 0;
    if (Current && dev.Ask(VIDIOC_G_INPUT, &current)) *Current = current;
    return names;
}

bool SelectCameraInput(const TCaptureDevice& Device, int Index) {
    if (Device.Synthetic && Device.Name == QLatin1String(TestCameraName)) {
        if (Index < 0 || Index >= int(std::size(TestCameraInputTypes))) return false;
        TestCameraRoutedInput = Index;
        return true;
    }
    // The upper bound of a real device is left to the driver, which refuses an input it does not
    // have.
    if (Device.Format != QLatin1String("v4l2") || Index < 0) return false;
    TVideoNode dev(Device.Url);
    int index = Index;
    return dev.Ok() && dev.Ask(VIDIOC_S_INPUT, &index);
}

QStringList CameraFrameSizes(const TCaptureDevice& Device) {
    // Comes before the synthetic test, so the synthetic camcorder offers no sizes either.
    if (Device.DV) return {};
    if (Device.Synthetic) return {QStringLiteral("RGB24 640 X 480")};
    if (Device.Format != QLatin1String("v4l2")) return {};
    TVideoNode dev(Device.Url);
    if (!dev.Ok()) return {};
    QStringList out;
    for (uint32_t f = 0; f < 64; ++f) {
        v4l2_fmtdesc fmt{};
        fmt.index = f;
        fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (!dev.Ask(VIDIOC_ENUM_FMT, &fmt)) break;
        // The code holds its first letter in the lowest byte: 0x56595559 unpacks to 0x59, 0x55,
        // 0x59, 0x56, "YUYV". The fifth byte ends the string.
        char fourcc[5] = {char(fmt.pixelformat & 0xFF), char((fmt.pixelformat >> 8) & 0xFF),
                          char((fmt.pixelformat >> 16) & 0xFF), char((fmt.pixelformat >> 24) & 0xFF), 0};
        QString subtype = QString::fromLatin1(fourcc).trimmed();
        // YUYV and YUY2 name the same byte layout; the list shows the second name.
        if (subtype == QLatin1String("YUYV")) subtype = QStringLiteral("YUY2");
        for (uint32_t s = 0; s < 256; ++s) {
            v4l2_frmsizeenum size{};
            size.index = s;
            size.pixel_format = fmt.pixelformat;
            if (!dev.Ask(VIDIOC_ENUM_FRAMESIZES, &size)) break;
            // A stepwise or continuous range comes as one entry at index 0, so its largest size
            // stands for it and the loop ends.
            if (size.type != V4L2_FRMSIZE_TYPE_DISCRETE) {
                out.append(QStringLiteral("%1 %2 X %3")
                               .arg(subtype)
                               .arg(size.stepwise.max_width)
                               .arg(size.stepwise.max_height));
                break;
            }
            out.append(
                QStringLiteral("%1 %2 X %3").arg(subtype).arg(size.discrete.width).arg(size.discrete.height));
        }
    }
    return out;
}

// ---- Picture controls ----------------------------------------------------------------------------

namespace {

// The synthetic cameras' brightness and contrast (-100..100), as long as the program runs; the
// generated DV stream reads them while it runs.
struct TSyntheticPicture {
    std::atomic<int> Brightness{0};
    std::atomic<int> Contrast{0};
};
TSyntheticPicture TestCameraPicture, TestDVCameraPicture;

// Null means the device is not one of the two synthetic cameras, and the callers then go on to
// V4L2. The pointer leads to a variable of this file, so the caller must not free it.
TSyntheticPicture* SyntheticPictureOf(const TCaptureDevice& Device) {
    if (!Device.Synthetic) return nullptr;
    if (Device.Name == QLatin1String(TestCameraName)) return &TestCameraPicture;
    if (Device.Name == QLatin1String(TestDVCameraName)) return &TestDVCameraPicture;
    return nullptr;
}

std::vector<TCameraControl> SyntheticControls(const TSyntheticPicture& p) {
    TCameraControl b;
    // The V4L2 ids are used here too, so SetCameraControl() takes the same Id for real and
    // synthetic cameras.
    b.Id = V4L2_CID_BRIGHTNESS;
    b.Name = QStringLiteral("Brightness");
    b.Minimum = -100;
    b.Maximum = 100;
    b.Value = p.Brightness;
    TCameraControl c = b;
    c.Id = V4L2_CID_CONTRAST;
    c.Name = QStringLiteral("Contrast");
    c.Value = p.Contrast;
    return {b, c};
}

} // namespace

std::vector<TCameraControl> CameraControls(const TCaptureDevice& Device) {
    if (const TSyntheticPicture* p = SyntheticPictureOf(Device)) return SyntheticControls(*p);
    if (Device.Format != QLatin1String("v4l2")) return {};
    TVideoNode dev(Device.Url);
    if (!dev.Ok()) return {};
    std::vector<TCameraControl> out;
    v4l2_queryctrl q{};
    // With this flag the driver answers with the first control whose id is above the given one, so
    // gaps in the ids do not matter.
    q.id = V4L2_CTRL_FLAG_NEXT_CTRL;
    while (out.size() < 256 && dev.Ask(VIDIOC_QUERYCTRL, &q)) {
        const uint32_t id = q.id;
        // Done before the continue statements below: otherwise a skipped control would make the
        // next query go without the flag and ask for the same control again.
        q.id |= V4L2_CTRL_FLAG_NEXT_CTRL;
        if (q.flags & (V4L2_CTRL_FLAG_DISABLED | V4L2_CTRL_FLAG_READ_ONLY | V4L2_CTRL_FLAG_INACTIVE))
            continue;
        TCameraControl c;
        switch (q.type) {
        case V4L2_CTRL_TYPE_INTEGER:
            c.Kind = TCameraControl::Integer;
            break;
        case V4L2_CTRL_TYPE_BOOLEAN:
            c.Kind = TCameraControl::Boolean;
            break;
        case V4L2_CTRL_TYPE_MENU:
            c.Kind = TCameraControl::Menu;
            break;
        default:
            continue; // buttons, strings and compound controls have no place in the dialog
        }
        c.Id = id;
        c.Name = QString::fromUtf8(reinterpret_cast<const char*>(q.name),
                                   int(strnlen(reinterpret_cast<const char*>(q.name), sizeof q.name)));
        c.Minimum = q.minimum;
        c.Maximum = q.maximum;
        c.Step = std::max(1, q.step);
        c.Default = q.default_value;
        v4l2_control value{};
        value.id = id;
        c.Value = dev.Ask(VIDIOC_G_CTRL, &value) ? value.value : q.default_value;
        if (c.Kind == TCameraControl::Menu) {
            // Menu values may have gaps. A missing one gets an empty text so positions still
            // match: with minimum 1 and maximum 3, MenuItems[2] is value 3 even when 2 does not
            // exist. At most 64 entries are read.
            for (int i = q.minimum; i <= q.maximum && i - q.minimum < 64; ++i) {
                v4l2_querymenu m{};
                m.id = id;
                m.index = uint32_t(i);
                c.MenuItems.append(dev.Ask(VIDIOC_QUERYMENU, &m)
                                       ? QString::fromUtf8(reinterpret_cast<const char*>(m.name))
                                       : QString());
            }
        }
        out.push_back(c);
    }
    return out;
}

bool SetCameraControl(const TCaptureDevice& Device, uint32_t Id, int Value) {
    if (TSyntheticPicture* p = SyntheticPictureOf(Device)) {
        // Out-of-range values are pulled to the nearest end, so 250 is stored as 100 and the call
        // still succeeds.
        const int v = std::clamp(Value, -100, 100);
        if (Id == V4L2_CID_BRIGHTNESS)
            p->Brightness = v;
        else if (Id == V4L2_CID_CONTRAST)
            p->Contrast = v;
        else
            return false;
        return true;
    }
    if (Device.Format != QLatin1String("v4l2")) return false;
    TVideoNode dev(Device.Url);
    v4l2_control c{};
    c.id = Id;
    c.value = Value;
    return dev.Ok() && dev.Ask(VIDIOC_S_CTRL, &c);
}

QString CaptureSourceUrl(const TCaptureDevice& Device) {
    if (Device.Synthetic && Device.Name == QLatin1String(TestCameraName)) {
        // The settings are read when the address is built, so a later change needs a new call to
        // show in it. Brightness 50 and contrast -25 append ",eq=brightness=0.50:contrast=0.75".
        const int b = TestCameraPicture.Brightness, c = TestCameraPicture.Contrast;
        if (b == 0 && c == 0) return Device.Url;
        // The eq filter's brightness runs -1..1 and its contrast multiplies: 0..2 here.
        return Device.Url + QStringLiteral(",eq=brightness=%1:contrast=%2")
                                .arg(b / 100.0, 0, 'f', 2)
                                .arg(1.0 + c / 100.0, 0, 'f', 2);
    }
    return Device.Url;
}

// The values come out in the -100..100 range, not scaled as they are for the test camera's filter.
void TestDVPictureSettings(int& Brightness, int& Contrast) {
    Brightness = TestDVCameraPicture.Brightness;
    Contrast = TestDVCameraPicture.Contrast;
}
