#include "capture_devices.h"

#include <QDir>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
}

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
    const QStringList nodes =
        QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System);
    for (const QString& node : nodes) {
        bool ok = false;
        const int number = node.mid(5).toInt(&ok);
        if (!ok) continue;
        const QString path = QStringLiteral("/dev/") + node;
        TVideoNode dev(path);
        v4l2_capability cap{};
        if (!dev.Ok() || !dev.Ask(VIDIOC_QUERYCAP, &cap)) continue;
        const uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
        if (!(caps & V4L2_CAP_VIDEO_CAPTURE)) continue;
        TCaptureDevice d;
        d.Name = QString::fromUtf8(reinterpret_cast<const char*>(cap.card),
                                   int(strnlen(reinterpret_cast<const char*>(cap.card), sizeof cap.card)));
        d.Format = QStringLiteral("v4l2");
        d.Url = path;
        found.emplace_back(number, d);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TCaptureDevice> out;
    for (auto& f : found)
        out.push_back(std::move(f.second));
    return out;
}

// The sound sources of one FFmpeg input device kind ("pulse" or "alsa"); monitors of outputs are
// not microphones and are left out.
std::vector<TCaptureDevice> SoundSources(const char* format) {
    std::vector<TCaptureDevice> out;
    const AVInputFormat* input = av_find_input_format(format);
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
        } else {
            d.Name = QLatin1String(TestMicrophoneName);
            // 10 ms blocks keep the sound clock fine-grained.
            d.Url = QStringLiteral("sine=frequency=440:sample_rate=44100:samples_per_frame=441");
        }
        out.push_back(d);
    }
    if (Category == TDeviceCategory::Video) {
        for (TCaptureDevice& d : V4L2Cameras())
            out.push_back(std::move(d));
    } else {
        // The sound server's sources when one runs; ALSA's devices otherwise.
        std::vector<TCaptureDevice> sources = SoundSources("pulse");
        if (sources.empty()) sources = SoundSources("alsa");
        for (TCaptureDevice& d : sources)
            out.push_back(std::move(d));
    }
    return out;
}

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
int TestCameraRoutedInput = 0;

} // namespace

QStringList CameraInputNames(const TCaptureDevice& Device, int* Current) {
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
    for (uint32_t i = 0; i < 64; ++i) {
        v4l2_input in{};
        in.index = i;
        if (!dev.Ask(VIDIOC_ENUMINPUT, &in)) break;
        names.append(CrossbarPhysicalTypeName(PhysicalTypeOf(in)));
    }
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
    if (Device.Format != QLatin1String("v4l2") || Index < 0) return false;
    TVideoNode dev(Device.Url);
    int index = Index;
    return dev.Ok() && dev.Ask(VIDIOC_S_INPUT, &index);
}

QStringList CameraFrameSizes(const TCaptureDevice& Device) {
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
        char fourcc[5] = {char(fmt.pixelformat & 0xFF), char((fmt.pixelformat >> 8) & 0xFF),
                          char((fmt.pixelformat >> 16) & 0xFF), char((fmt.pixelformat >> 24) & 0xFF), 0};
        QString subtype = QString::fromLatin1(fourcc).trimmed();
        if (subtype == QLatin1String("YUYV")) subtype = QStringLiteral("YUY2");
        for (uint32_t s = 0; s < 256; ++s) {
            v4l2_frmsizeenum size{};
            size.index = s;
            size.pixel_format = fmt.pixelformat;
            if (!dev.Ask(VIDIOC_ENUM_FRAMESIZES, &size)) break;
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
