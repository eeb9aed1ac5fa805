/*
 * Reads a media file's container name, length and streams in two independent ways, into the same
 * structure, so tests can compare them. ReadMedia opens the file through libavformat in this
 * process, while ProbeMedia runs the ffprobe program and parses its text. Either one returns a
 * result with Ok false when it fails, and Find then picks a stream by kind.
 */
#include "media_reader.h"

#include <QFile>
#include <QProcess>

extern "C" {
#include <libavformat/avformat.h>
}

const TProbedStream* TProbedMedia::Find(const QString& Kind) const {
    for (const TProbedStream& s : Streams)
        if (s.Kind == Kind) return &s;
    return nullptr;
}

TProbedMedia ReadMedia(const QString& Path) {
    TProbedMedia m;
    AVFormatContext* ctx = nullptr;
    const QByteArray path = QFile::encodeName(Path);
    // A failed open frees the context itself, so this early return has nothing to close.
    if (avformat_open_input(&ctx, path.constData(), nullptr, nullptr) != 0) return m;
    if (avformat_find_stream_info(ctx, nullptr) >= 0) {
        m.Ok = true;
        m.Format = QString::fromLatin1(ctx->iformat->name);
        // The duration counts in AV_TIME_BASE units, a million to the second; an unknown one is
        // negative and becomes 0.
        m.Seconds = ctx->duration > 0 ? double(ctx->duration) / AV_TIME_BASE : 0.0;
        for (unsigned i = 0; i < ctx->nb_streams; ++i) {
            const AVCodecParameters* p = ctx->streams[i]->codecpar;
            TProbedStream s;
            s.Kind = p->codec_type == AVMEDIA_TYPE_VIDEO   ? "video"
                     : p->codec_type == AVMEDIA_TYPE_AUDIO ? "audio"
                                                           : "other";
            s.Codec = QString::fromLatin1(avcodec_get_name(p->codec_id));
            s.Width = p->width;
            s.Height = p->height;
            m.Streams.push_back(s);
        }
    }
    avformat_close_input(&ctx);
    return m;
}

TProbedMedia ProbeMedia(const QString& Path) {
    TProbedMedia m;
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {"-v", "error", "-show_entries",
             "format=format_name,duration:stream=codec_type,codec_name,width,height", "-of",
             "default=noprint_wrappers=1", Path});
    // ffprobe gets 20 seconds; a program that cannot be started also ends here with Ok false.
    if (!p.waitForFinished(20000) || p.exitCode() != 0) return m;
    m.Ok = true;
    for (const QByteArray& raw : p.readAllStandardOutput().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype eq = line.indexOf('=');
        if (eq < 0) continue;
        const QString key = line.left(eq), value = line.mid(eq + 1);
        // The output has no section marks, and ffprobe prints codec_name as the first of the asked
        // fields of a stream, so this key opens a new entry and the keys after it fill that entry.
        if (key == "codec_name") {
            m.Streams.push_back(TProbedStream{});
            m.Streams.back().Codec = value;
        } else if (key == "codec_type" && !m.Streams.empty()) {
            m.Streams.back().Kind = value;
        } else if (key == "width" && !m.Streams.empty()) {
            m.Streams.back().Width = value.toInt();
        } else if (key == "height" && !m.Streams.empty()) {
            m.Streams.back().Height = value.toInt();
        } else if (key == "format_name") {
            m.Format = value;
        } else if (key == "duration") {
            m.Seconds = value.toDouble();
        }
    }
    return m;
}
