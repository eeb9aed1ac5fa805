/*
 * Picks one simple element on the mixer of the default card and reads or sets its volume and its
 * switch. OpenDefault and OpenNamed both go through Open, which returns an object only when it
 * found an element, so the other methods use handle and element without checking them. The element
 * belongs to the open mixer handle and lives only as long as that handle. The direction fixed at
 * opening decides whether the volume and mute methods call the playback or the capture half of
 * ALSA.
 */
#include "mixer.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>

namespace vx {

// Keeps the ALSA types out of the header. It owns handle; elem is only borrowed from it and must
// not be freed on its own.
struct MixerVolume::Impl {
    snd_mixer_t* handle = nullptr;
    snd_mixer_elem_t* elem = nullptr;
    MixerDirection direction = MixerDirection::Playback;
    // The early returns in Open rely on this to close a mixer that was opened but could not be
    // used.
    ~Impl() {
        if (handle) snd_mixer_close(handle);
    }
    bool Playback() const { return direction == MixerDirection::Playback; }
};

namespace {

// ALSA reports a missing card on standard error; here it is an answer, not a fault.
void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

// An element may have a volume in one direction only, so the test must match the direction the
// object is opened for.
bool HasVolume(snd_mixer_elem_t* e, MixerDirection d) {
    return d == MixerDirection::Playback ? snd_mixer_selem_has_playback_volume(e) != 0
                                         : snd_mixer_selem_has_capture_volume(e) != 0;
}

} // namespace

MixerVolume::MixerVolume(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
MixerVolume::~MixerVolume() = default;

std::unique_ptr<MixerVolume> MixerVolume::OpenDefault(MixerDirection direction, QString* error) {
    const QStringList preferred = direction == MixerDirection::Playback
                                      ? QStringList{QStringLiteral("Master"), QStringLiteral("PCM")}
                                      : QStringList{QStringLiteral("Capture"), QStringLiteral("Mic")};
    return Open(direction, preferred, true, error);
}

std::unique_ptr<MixerVolume> MixerVolume::OpenNamed(MixerDirection direction, const QStringList& names,
                                                    QString* error) {
    // No fallback here: a caller who names controls gets one of those or null.
    return Open(direction, names, false, error);
}

std::unique_ptr<MixerVolume> MixerVolume::Open(MixerDirection direction, const QStringList& names,
                                               bool anyAsLast, QString* error) {
    auto fail = [&](const QString& why) -> std::unique_ptr<MixerVolume> {
        if (error) *error = why;
        return nullptr;
    };
    // The handler is library-wide, so it also silences ALSA calls made elsewhere afterwards.
    snd_lib_error_set_handler(QuietAlsaErrors);
    auto impl = std::make_unique<Impl>();
    impl->direction = direction;
    int rc = snd_mixer_open(&impl->handle, 0);
    if (rc < 0) {
        // Keeps ~Impl from closing a mixer that never opened.
        impl->handle = nullptr;
        return fail(QString::fromLocal8Bit(snd_strerror(rc)));
    }
    // The order matters: the card is attached, the simple element class registered, and only then
    // does loading create the elements searched below.
    if ((rc = snd_mixer_attach(impl->handle, "default")) < 0 ||
        (rc = snd_mixer_selem_register(impl->handle, nullptr, nullptr)) < 0 ||
        (rc = snd_mixer_load(impl->handle)) < 0)
        return fail(QString::fromLocal8Bit(snd_strerror(rc)));

    snd_mixer_elem_t* chosen = nullptr;
    // Names form the outer loop, so their order outranks the card's: with Master and PCM wanted
    // and PCM listed first by the card, Master is still chosen.
    for (const QString& want : names) {
        for (snd_mixer_elem_t* e = snd_mixer_first_elem(impl->handle); e && !chosen;
             e = snd_mixer_elem_next(e))
            if (snd_mixer_selem_is_active(e) && HasVolume(e, direction) &&
                want.compare(QString::fromLocal8Bit(snd_mixer_selem_get_name(e)), Qt::CaseInsensitive) == 0)
                chosen = e;
        if (chosen) break;
    }
    // Runs only when no name matched and the caller accepts any control; it takes the first active
    // one with a volume in this direction.
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(impl->handle); anyAsLast && e && !chosen;
         e = snd_mixer_elem_next(e))
        if (snd_mixer_selem_is_active(e) && HasVolume(e, direction)) chosen = e;
    if (!chosen)
        return fail(direction == MixerDirection::Playback ? QStringLiteral("No sound output control")
                                                          : QStringLiteral("No sound input control"));
    impl->elem = chosen;
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<MixerVolume>(new MixerVolume(std::move(impl)));
}

QString MixerVolume::Name() const {
    return QString::fromLocal8Bit(snd_mixer_selem_get_name(impl_->elem));
}

// Scales each channel to the control's own range and averages them: with a range of 0..64 and
// channels at 32 and 64, 0.5 and 1.0 give 0.75.
double MixerVolume::GetMasterVolumeLevelScalar() const {
    // Takes in pending changes first, since ALSA answers from cached values and would otherwise
    // miss what other programs have set.
    snd_mixer_handle_events(impl_->handle);
    long lo = 0, hi = 0;
    const bool play = impl_->Playback();
    // An empty range counts as unreadable, which also keeps the division below from dividing by
    // zero.
    if ((play ? snd_mixer_selem_get_playback_volume_range(impl_->elem, &lo, &hi)
              : snd_mixer_selem_get_capture_volume_range(impl_->elem, &lo, &hi)) < 0 ||
        hi <= lo)
        return -1.0;
    double sum = 0;
    int n = 0;
    for (int c = 0; c <= SND_MIXER_SCHN_LAST; ++c) {
        const auto ch = static_cast<snd_mixer_selem_channel_id_t>(c);
        // Channels the control lacks are left out of the count, so they do not pull the mean down.
        if (!(play ? snd_mixer_selem_has_playback_channel(impl_->elem, ch)
                   : snd_mixer_selem_has_capture_channel(impl_->elem, ch)))
            continue;
        long v = 0;
        if ((play ? snd_mixer_selem_get_playback_volume(impl_->elem, ch, &v)
                  : snd_mixer_selem_get_capture_volume(impl_->elem, ch, &v)) < 0)
            continue;
        sum += static_cast<double>(v - lo) / static_cast<double>(hi - lo);
        ++n;
    }
    return n ? std::clamp(sum / n, 0.0, 1.0) : -1.0;
}

bool MixerVolume::SetMasterVolumeLevelScalar(double level) {
    // Must come before the clamp, which lets NaN through to the integer cast. Infinities are
    // refused too, not taken as full volume.
    if (!std::isfinite(level)) return false;
    level = std::clamp(level, 0.0, 1.0);
    long lo = 0, hi = 0;
    const bool play = impl_->Playback();
    if ((play ? snd_mixer_selem_get_playback_volume_range(impl_->elem, &lo, &hi)
              : snd_mixer_selem_get_capture_volume_range(impl_->elem, &lo, &hi)) < 0)
        return false;
    // With a range of 0..31, a level of 0.25 gives 7.75 and so step 8. Reading it back gives 8/31,
    // about 0.258, so callers should not expect the exact level again.
    const long v = lo + static_cast<long>(std::nearbyint(level * static_cast<double>(hi - lo)));
    return (play ? snd_mixer_selem_set_playback_volume_all(impl_->elem, v)
                 : snd_mixer_selem_set_capture_volume_all(impl_->elem, v)) >= 0;
}

bool MixerVolume::GetMute() const {
    const bool play = impl_->Playback();
    if (!(play ? snd_mixer_selem_has_playback_switch(impl_->elem)
               : snd_mixer_selem_has_capture_switch(impl_->elem)))
        return false;
    int on = 1;
    // The front left channel speaks for the whole control; the switch is 1 when sound passes,
    // hence the inversion in the result.
    if ((play ? snd_mixer_selem_get_playback_switch(impl_->elem, SND_MIXER_SCHN_FRONT_LEFT, &on)
              : snd_mixer_selem_get_capture_switch(impl_->elem, SND_MIXER_SCHN_FRONT_LEFT, &on)) < 0)
        return false;
    return on == 0;
}

// False means the mute state was not set, either because there is no switch or because ALSA
// refused.
bool MixerVolume::SetMute(bool mute) {
    const bool play = impl_->Playback();
    if (!(play ? snd_mixer_selem_has_playback_switch(impl_->elem)
               : snd_mixer_selem_has_capture_switch(impl_->elem)))
        return false;
    return (play ? snd_mixer_selem_set_playback_switch_all(impl_->elem, mute ? 0 : 1)
                 : snd_mixer_selem_set_capture_switch_all(impl_->elem, mute ? 0 : 1)) >= 0;
}

} // namespace vx
