/*
 * Adapts the playback readers of three lesson formats to the one interface that the rest of the
 * player calls. Each adapter refers to a lesson for its note lists and passes play steps, rewinds
 * and seeks on to its reader, which holds the playing state. A seek's circumstances are written
 * into the reader's fields before the jump is started, for the readers that have such fields. The
 * factories at the end pick the adapter, and callers see only the base class.
 */
#include "player/media/lesson_replay.h"

#include "player/readers/lesson41.h"
#include "player/readers/playback41.h"
#include "player/readers/playback411710.h"
#include "player/readers/slot_clocks.h"

// The result is a reference, so the empty list is static: a local or temporary one would be gone
// by the time the caller reads it.
const std::vector<TPlayRange>& TLessonReplay::PlayRanges() const {
    static const std::vector<TPlayRange> none;
    return none;
}

// The 4.1 adapters inherit this answer, so for them a caller gets false whatever the slot number.
bool TLessonReplay::Busy(int) const {
    return false;
}

namespace {

class TReplay43 final : public TLessonReplay {
  public:
    TReplay43(TLesson43& Lesson, TPlayerSurface& Surface, TMediaControl& Media)
        : L(Lesson), FOwn(std::make_unique<TPlayback43>(Lesson, Surface, Media)), R(*FOwn) {}
    // FOwn stays null here and R refers to the caller's reader, which must outlive this object.
    // Lesson should be the one Reader plays, since the lists come from L and the drawing from R.
    TReplay43(TLesson43& Lesson, TPlayback43& Reader) : L(Lesson), R(Reader) {}

    TReplaySetup& Setup() override { return R; }
    const QString& WorkFolder() const override { return L.WorkFolder; }
    const QStringList& NoteList() const override { return L.NoteList; }
    const QStringList& CacheNoteList() const override { return L.CacheNoteList; }
    const std::vector<TPlayRange>& PlayRanges() const override { return L.PlayRanges; }
    double TotalPlayTime() const override { return L.TotalPlayTime; }
    void LoadPlayRanges() override { L.LoadPlayRanges(); }
    bool ReloadsJumpedNote() const override { return true; }
    void StartClocks(TSlotClocks& Clocks) const override { Clocks.Start(L); }
    bool Busy(int Slot) const override {
        // The range test comes before the cast: slot -1 would otherwise become a huge index. Slots
        // outside 0 to kSlots - 1 count as not busy.
        return Slot >= 0 && Slot < TPlayback43::kSlots && R.SlotBusy[size_t(Slot)];
    }
    void Step(int Slot) override { R.PlayStep43(Slot); }
    void Rewind() override { R.RewindLesson43(); }
    // Both flags must be set before the jump, which gets only the other two values. They keep
    // their values afterwards, until the next seek overwrites them. The reader takes its arguments
    // in the opposite order, and bool and double convert silently: for a jump to 12.5 from the
    // note list, swapped arguments would still compile but seek to 1.0.
    void Jump(double Pos, bool isFromNoteList, bool Tracker, bool WasIdle) override {
        R.InSimulatedSeek = Tracker;
        R.WasIdleBeforeSeek = WasIdle;
        R.JumpContents43(isFromNoteList, Pos);
    }
    void JumpLight(double Pos, bool isFromNoteList, bool Tracker, bool WasIdle) override {
        R.InSimulatedSeek = Tracker;
        R.WasIdleBeforeSeek = WasIdle;
        R.JumpContentsSimulate43(isFromNoteList, Pos);
    }
    QString TimeLabel() const override { return R.TimeLabel; }
    double SeekValue() const override { return R.SeekValue; }
    QRect TakeScreenDirty() override { return R.TakeScreenDirty(); }
    QImage PreviewOverlay() const override { return R.PreviewOverlay; }
    QString NoteTime(int NoteIndex) const override { return R.GetNoteTime43(NoteIndex); }
    double NotePos(int Index) const override { return R.GetNotePos43(Index); }

  private:
    TLesson43& L;
    // Must stay declared before R: members are initialised in declaration order, and the first
    // constructor binds R to *FOwn.
    std::unique_ptr<TPlayback43> FOwn;
    TPlayback43& R;
};

// What both 4.1 readers answer alike, around the format's reader P.
template <class P> class TReplay41Base : public TLessonReplay {
  public:
    TReplay41Base(TLesson41& Lesson, TPlayerSurface& Surface, TMediaControl& Media)
        : L(Lesson), R(Lesson, Surface, Media) {}

    TReplaySetup& Setup() override { return R; }
    const QString& WorkFolder() const override { return L.WorkFolder; }
    const QStringList& NoteList() const override { return L.NoteList; }
    const QStringList& CacheNoteList() const override { return L.CacheNoteList; }
    // Both 4.1 formats play from one clock: slot 0 of the slot clocks.
    void StartClocks(TSlotClocks& Clocks) const override { Clocks.Start({true, false, false, false}); }
    QString TimeLabel() const override { return R.TimeLabel; }
    double SeekValue() const override { return R.SeekValue; }
    QRect TakeScreenDirty() override { return R.TakeScreenDirty(); }
    QImage PreviewOverlay() const override { return R.Strokes.PreviewOverlay; }
    QString NoteTime(int NoteIndex) const override { return R.GetNoteTime(NoteIndex); }
    // GetNotePos counts notes from 1 while Index counts from 0, so Index 0 asks for note 1.
    // NoteTime already gets a number counted from 1 and passes it unchanged.
    double NotePos(int Index) const override { return R.GetNotePos(Index + 1); }

  protected:
    TLesson41& L;
    P R;
};

class TReplay41 final : public TReplay41Base<TPlayback41> {
  public:
    using TReplay41Base::TReplay41Base;
    bool ReloadsJumpedNote() const override { return true; }
    // The user streams are drawn on the main stream's clock: a lesson's user drawing would
    // otherwise never show.
    void Step(int Slot) override {
        // Calls for slots 1 to 3 do nothing, in keeping with StartClocks, which starts slot 0
        // alone.
        if (Slot == 0) R.PlayStreams();
    }
    // Replaces the base's Open, so Rewind is not run here: OpenLesson takes the place of
    // RewindLesson, again after the flags are cleared.
    void Open() override {
        R.ClearDrawedFlags();
        R.OpenLesson();
    }
    void Rewind() override {
        R.ClearDrawedFlags();
        R.RewindLesson();
    }
    void Jump(double Pos, bool isFromNoteList, bool Tracker, bool WasIdle) override {
        R.TrackerSeekActive = Tracker;
        R.SeekWhilePaused = WasIdle;
        // Assigned on each seek, so a later seek from elsewhere clears what a note list jump left
        // set.
        R.NoteJumpPending = isFromNoteList;
        R.JumpContents(Pos, isFromNoteList);
    }
};

class TReplay411710 final : public TReplay41Base<TPlayback411710> {
  public:
    using TReplay41Base::TReplay41Base;
    bool ReloadsJumpedNote() const override { return false; }
    void Step(int Slot) override {
        if (Slot == 0) R.PlayStep();
    }
    void Rewind() override {
        R.ClearDrawedFlags(0.0);
        R.RewindLesson();
    }
    // This reader takes just the position, so the three flags are dropped. The scroll is zeroed
    // last, so it ends at 0 whatever the jump left there.
    void Jump(double Pos, bool, bool, bool) override {
        R.JumpContents(Pos);
        R.Scroll.Position = 0;
    }
};

} // namespace

std::unique_ptr<TLessonReplay> MakeReplay43(TLesson43& Lesson, TPlayerSurface& Surface,
                                            TMediaControl& Media) {
    return std::make_unique<TReplay43>(Lesson, Surface, Media);
}

std::unique_ptr<TLessonReplay> MakeReplay43(TLesson43& Lesson, TPlayback43& Reader) {
    return std::make_unique<TReplay43>(Lesson, Reader);
}

std::unique_ptr<TLessonReplay> MakeReplay41(TLesson41& Lesson, TPlayerSurface& Surface,
                                            TMediaControl& Media) {
    // Format is read only here, so it must be set before the call. Any value other than f411710
    // gets the TReplay41 adapter.
    if (Lesson.Format == TFormat41::f411710) return std::make_unique<TReplay411710>(Lesson, Surface, Media);
    return std::make_unique<TReplay41>(Lesson, Surface, Media);
}
