#include "media_helpers.h"

#include "platform/programfolder.h"
#include "whiteboard/model/settings_record.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

bool IsMediaEncoderInstalled() {
    return avcodec_find_encoder_by_name("wmv2") != nullptr &&
           avcodec_find_encoder_by_name("wmav2") != nullptr;
}

bool IsPlayerInstalled() {
    const QString path = vx::FindPathNoCase(vx::ProgramFolder(), QString::fromLatin1(PlayerProgramName));
    const QFileInfo player(path);
    return !path.isEmpty() && player.isFile() && player.isExecutable();
}

double GetRecordedMediaDuration(QObject* /*Owner*/, int Kind) {
    QString name;
    if (Kind == 1)
        name = "$Audio.wma";
    else if (Kind == 2)
        name = "$Video.wmv";
    else
        return 0.0;
    if (WorkFolder.isEmpty()) return 0.0;
    const QByteArray path = QFile::encodeName(WorkFolder + name);

    AVFormatContext* ctx = nullptr;
    if (avformat_open_input(&ctx, path.constData(), nullptr, nullptr) != 0) return 0.0;
    double units = 0.0;
    if (avformat_find_stream_info(ctx, nullptr) >= 0) {
        if (ctx->duration != AV_NOPTS_VALUE && ctx->duration > 0) {
            units = static_cast<double>(ctx->duration) * (10000000.0 / AV_TIME_BASE);
        } else {
            for (unsigned i = 0; i < ctx->nb_streams; ++i) {
                const AVStream* s = ctx->streams[i];
                if (s->duration == AV_NOPTS_VALUE || s->duration <= 0) continue;
                const double d = static_cast<double>(s->duration) * av_q2d(s->time_base) * 1e7;
                if (d > units) units = d;
            }
        }
    }
    avformat_close_input(&ctx);
    return units;
}

namespace {

// The profile text: UTF-16LE (the usual form of these files, with or without a byte-order mark)
// or UTF-8.
QString DecodeProfileText(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE") || (bytes.size() >= 2 && bytes[0] != 0 && bytes[1] == 0))
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes);
    if (bytes.startsWith("\xFE\xFF")) return QStringDecoder(QStringDecoder::Utf16BE)(bytes);
    return QString::fromUtf8(bytes);
}

bool IsVideoMajorType(QString guid) {
    guid = guid.trimmed();
    if (guid.startsWith('{')) guid.remove(0, 1);
    if (guid.endsWith('}')) guid.chop(1);
    // "vids": the major type of video streams.
    return guid.compare("73646976-0000-0010-8000-00AA00389B71", Qt::CaseInsensitive) == 0;
}

int IntAttribute(const QXmlStreamAttributes& attrs, const char* name) {
    bool ok = false;
    const int v = attrs.value(QLatin1String(name)).toInt(&ok);
    if (!ok) throw std::runtime_error(std::string("Invalid profile: bad ") + name);
    return v;
}

} // namespace

void ReadProfileVideoSize(const QString& FileName, int& Width, int& Height) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot open file \"" + FileName.toStdString() + "\"");
    QXmlStreamReader xml(DecodeProfileText(file.readAll()));

    bool sawProfile = false;
    int depthInVideo = 0; // element depth inside a video streamconfig, 0 when outside
    int w = Width, h = Height;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            const QString name = xml.name().toString().toLower();
            if (!sawProfile) {
                if (name != "profile") throw std::runtime_error("Invalid profile: no profile element");
                sawProfile = true;
                continue;
            }
            if (depthInVideo > 0) {
                ++depthInVideo;
                if (name == "rcsource") {
                    w = IntAttribute(xml.attributes(), "right");
                    h = IntAttribute(xml.attributes(), "bottom");
                }
            } else if (name == "streamconfig" &&
                       IsVideoMajorType(xml.attributes().value("majortype").toString())) {
                depthInVideo = 1;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            if (depthInVideo > 0) --depthInVideo;
        }
    }
    if (xml.hasError()) throw std::runtime_error("Invalid profile: " + xml.errorString().toStdString());
    if (!sawProfile) throw std::runtime_error("Invalid profile: no profile element");
    Width = w;
    Height = h;
}

bool CheckDVProfile(const std::function<bool(int VideoDevice)>& IsDVDevice,
                    const TShowErrorMessage& ShowError) {
    const bool isDV = IsDVDevice && IsDVDevice(ConfigInfo.VideoDevice);
    const bool dvProfile = ConfigInfo.VideoProfile.contains(QLatin1String("DV"), Qt::CaseSensitive);
    if (isDV && !dvProfile) {
        if (ShowError)
            ShowError(166, "The selected profile is not for DV camera. Video recording cannot be available.");
        return false;
    }
    if (!isDV && dvProfile) {
        if (ShowError)
            ShowError(167,
                      "The selected profile is only for DV camera. Video recording cannot be available.");
        return false;
    }
    return true;
}
