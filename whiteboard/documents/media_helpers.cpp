/*
 * Asks FFmpeg, the program folder and the configuration what recording can do, and measures or
 * repairs recorded media. Durations come from opening the file with libavformat: the recording's
 * own file is picked by kind and handed to the general path version. Repair copies the compressed
 * packets into a new ASF file without encoding them again. Media files that cannot be opened give
 * 0 or false, while an unreadable profile throws.
 */
#include "media_helpers.h"
#include "media_profile.h"

#include "platform/programfolder.h"
#include "whiteboard/model/settings_record.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

bool IsMediaEncoderInstalled() {
    // Both lookups search the linked FFmpeg build, so the answer depends on how that library was
    // built.
    return avcodec_find_encoder_by_name("wmv2") != nullptr &&
           avcodec_find_encoder_by_name("wmav2") != nullptr;
}

bool IsPlayerInstalled() {
    const QString path = vx::FindPathNoCase(vx::ProgramFolder(), QString::fromLatin1(PlayerProgramName));
    const QFileInfo player(path);
    // isFile keeps out a folder of the same name, which can carry execute permission too.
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
    // Without a work folder the bare name would be looked up in the current directory.
    if (WorkFolder.isEmpty()) return 0.0;
    // The name is appended directly, so WorkFolder has to end with a separator.
    return MediaFileDuration(WorkFolder + name);
}

double MediaFileDuration(const QString& Path) {
    const QByteArray path = QFile::encodeName(Path);
    AVFormatContext* ctx = nullptr;
    if (avformat_open_input(&ctx, path.constData(), nullptr, nullptr) != 0) return 0.0;
    double units = 0.0;
    if (avformat_find_stream_info(ctx, nullptr) >= 0) {
        if (ctx->duration != AV_NOPTS_VALUE && ctx->duration > 0) {
            // FFmpeg counts AV_TIME_BASE (1000000) units a second, so the factor is 10: 2.5 s is
            // 2500000 there and 25000000 here.
            units = static_cast<double>(ctx->duration) * (10000000.0 / AV_TIME_BASE);
        } else {
            // The container gives no length, so the longest stream decides. With a time base of
            // 1/1000, a duration of 90000 gives 90 s, or 900000000 units.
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

bool RemuxMediaFile(const QString& In, const QString& Out) {
    const QByteArray inPath = QFile::encodeName(In), outPath = QFile::encodeName(Out);
    AVFormatContext* in = nullptr;
    if (avformat_open_input(&in, inPath.constData(), nullptr, nullptr) != 0) return false;
    AVFormatContext* out = nullptr;
    AVPacket* packet = av_packet_alloc();
    // Holds references, not copies, because out is still null here and is assigned later. It runs
    // on every return below and closes the output file before freeing the context that owns it.
    struct Cleanup {
        AVFormatContext*& In;
        AVFormatContext*& Out;
        AVPacket*& Packet;
        ~Cleanup() {
            if (Out) {
                if (Out->pb) avio_closep(&Out->pb);
                avformat_free_context(Out);
            }
            avformat_close_input(&In);
            av_packet_free(&Packet);
        }
    } cleanup{in, out, packet};
    if (!packet || avformat_find_stream_info(in, nullptr) < 0 || in->nb_streams == 0) return false;
    if (avformat_alloc_output_context2(&out, nullptr, "asf", outPath.constData()) < 0 || !out) return false;
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        AVStream* o = avformat_new_stream(out, nullptr);
        if (!o || avcodec_parameters_copy(o->codecpar, in->streams[i]->codecpar) < 0) return false;
        // Zero lets the ASF muxer choose its own tag; one carried over from another container
        // could be refused.
        o->codecpar->codec_tag = 0;
        // This is only a request: avformat_write_header may set another time base, which is why
        // each packet is rescaled below.
        o->time_base = in->streams[i]->time_base;
    }
    if (avio_open(&out->pb, outPath.constData(), AVIO_FLAG_WRITE) < 0) return false;
    if (avformat_write_header(out, nullptr) < 0) return false;
    int64_t written = 0;
    // The packets up to the first one that cannot be read: the end of what reached the disk.
    while (av_read_frame(in, packet) >= 0) {
        const int index = packet->stream_index;
        if (index < 0 || unsigned(index) >= in->nb_streams) {
            av_packet_unref(packet);
            continue;
        }
        av_packet_rescale_ts(packet, in->streams[index]->time_base, out->streams[index]->time_base);
        // The byte position belongs to the input file; -1 marks it as unknown.
        packet->pos = -1;
        // This call takes over the packet's data even on failure, so only the skipped packets
        // above need an unref.
        if (av_interleaved_write_frame(out, packet) < 0) break;
        ++written;
    }
    if (av_write_trailer(out) < 0) return false;
    // A file with a header but no packets counts as a failure.
    return written > 0;
}

void ReadProfileVideoSize(const QString& FileName, int& Width, int& Height) {
    const TMediaProfile profile = ReadMediaProfile(FileName);
    // A video stream without a source rectangle leaves 0 by 0, which is treated as no size.
    if (!profile.HasVideo || (profile.Width == 0 && profile.Height == 0)) return;
    Width = profile.Width;
    Height = profile.Height;
}

bool CheckDVProfile(const std::function<bool(int VideoDevice)>& IsDVDevice,
                    const TShowErrorMessage& ShowError) {
    // An empty IsDVDevice counts as "not a DV camera"; calling it would throw.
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
