/*
 * Turns a profile file into a TMediaProfile in one forward pass over its XML. The bytes are
 * decoded to text first; the loop then remembers which kind of streamconfig it is inside and how
 * deep, and takes settings from inner elements only in a stream of the matching kind. An
 * unreadable file, broken XML or a bad number throws, so a caller never receives a half-filled
 * result.
 */
#include "media_profile.h"

#include <QFile>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <stdexcept>

namespace {

// The profile text: UTF-16LE (the usual form of these files, with or without a byte-order mark)
// or UTF-8.
QString DecodeProfileText(const QByteArray& bytes) {
    // Without a mark, a non-zero byte followed by a zero byte shows UTF-16LE, as "<" is stored as
    // 3C 00.
    if (bytes.startsWith("\xFF\xFE") || (bytes.size() >= 2 && bytes[0] != 0 && bytes[1] == 0))
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes);
    if (bytes.startsWith("\xFE\xFF")) return QStringDecoder(QStringDecoder::Utf16BE)(bytes);
    return QString::fromUtf8(bytes);
}

// Removes the braces so that a GUID written with or without them compares equal.
QString PlainGuid(QString guid) {
    guid = guid.trimmed();
    if (guid.startsWith('{')) guid.remove(0, 1);
    if (guid.endsWith('}')) guid.chop(1);
    return guid;
}

// Major types: "vids" and "auds".
bool IsMajorType(const QString& guid, const char* fourccGuid) {
    return PlainGuid(guid).compare(QLatin1String(fourccGuid), Qt::CaseInsensitive) == 0;
}
constexpr const char* kVideoMajor = "73646976-0000-0010-8000-00AA00389B71";
constexpr const char* kAudioMajor = "73647561-0000-0010-8000-00AA00389B71";

// A missing optional attribute gives 0. A missing required one throws, and so does text that is
// not a whole decimal number, such as "12.5", even in an optional attribute.
int64_t IntAttribute(const QXmlStreamAttributes& attrs, const char* name, bool required) {
    const auto text = attrs.value(QLatin1String(name));
    if (text.isEmpty() && !required) return 0;
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (!ok) throw std::runtime_error(std::string("Invalid profile: bad ") + name);
    return v;
}

} // namespace

TMediaProfile ReadMediaProfile(const QString& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot open file \"" + FileName.toStdString() + "\"");
    QXmlStreamReader xml(DecodeProfileText(file.readAll()));

    enum class Stream { None, Video, Audio };
    TMediaProfile result;
    bool sawProfile = false;
    Stream stream = Stream::None;
    int depth = 0; // element depth inside the current streamconfig
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            // Element names match in any case because they are lowered here; attribute names must
            // match exactly.
            const QString name = xml.name().toString().toLower();
            const QXmlStreamAttributes attrs = xml.attributes();
            if (!sawProfile) {
                if (name != "profile") throw std::runtime_error("Invalid profile: no profile element");
                sawProfile = true;
                continue;
            }
            if (stream != Stream::None) {
                // Unknown elements are counted too, since their end tags lower the depth again.
                ++depth;
                if (stream == Stream::Video && name == "rcsource") {
                    result.Width = int(IntAttribute(attrs, "right", true));
                    result.Height = int(IntAttribute(attrs, "bottom", true));
                } else if (stream == Stream::Video && name == "videoinfoheader") {
                    result.AvgTimePerFrame = IntAttribute(attrs, "avgtimeperframe", false);
                } else if (stream == Stream::Audio && name == "waveformatex") {
                    result.SampleRate = int(IntAttribute(attrs, "nSamplesPerSec", false));
                    result.Channels = int(IntAttribute(attrs, "nChannels", false));
                }
            } else if (name == "streamconfig") {
                const QString major = attrs.value("majortype").toString();
                if (IsMajorType(major, kVideoMajor)) {
                    stream = Stream::Video;
                    result.HasVideo = true;
                    result.VideoBitRate = IntAttribute(attrs, "bitrate", false);
                } else if (IsMajorType(major, kAudioMajor)) {
                    stream = Stream::Audio;
                    result.HasAudio = true;
                    result.AudioBitRate = IntAttribute(attrs, "bitrate", false);
                }
                // The streamconfig itself counts as 1. One of another major type leaves stream at
                // None, so its settings are not taken for video or audio.
                depth = stream == Stream::None ? 0 : 1;
            }
        } else if (t == QXmlStreamReader::EndElement && stream != Stream::None) {
            // With one child the depth runs 1, 2, 1, 0, and the stream ends at 0. A self-closing
            // element also reports an end, so the count stays balanced.
            if (--depth == 0) stream = Stream::None;
        }
    }
    // The reader also reports atEnd after an XML error, so the loop just stops and the error has
    // to be tested here.
    if (xml.hasError()) throw std::runtime_error("Invalid profile: " + xml.errorString().toStdString());
    if (!sawProfile) throw std::runtime_error("Invalid profile: no profile element");
    return result;
}
