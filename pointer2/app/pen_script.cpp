/*
 * Turns a script's text into a checked list of lines and plays that list against a steady clock.
 * Parsing gives up at the first bad row and returns only its message. The player keeps a cursor,
 * the pen's place and a clock base under one mutex; a call of spots first carries out the lines
 * that are due and then works out where the pen is now.
 */
#include "pointer2/app/pen_script.h"

#include <QStringList>

#include <algorithm>

namespace vx::p2 {

using Kind = PenScriptLine::Kind;

std::optional<std::vector<PenScriptLine>> parsePenScript(const QString& text, QString* error) {
    std::vector<PenScriptLine> lines;
    int64_t last = 0;
    const QStringList rows = text.split(QLatin1Char('\n'));
    for (int n = 0; n < rows.size(); ++n) {
        QString row = rows[n];
        const qsizetype hash = row.indexOf(QLatin1Char('#'));
        if (hash >= 0) row.truncate(hash);
        const QStringList w = row.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (w.isEmpty()) continue;
        auto fail = [&](const QString& why) {
            // Blank and comment rows are counted too, so the number matches the one an editor
            // shows.
            if (error) *error = QStringLiteral("line %1: %2").arg(n + 1).arg(why);
            return std::nullopt;
        };
        bool ok = false;
        PenScriptLine line;
        line.ms = w[0].toLongLong(&ok);
        if (!ok || line.ms < 0) return fail(QStringLiteral("a time in milliseconds comes first"));
        // Equal times pass, so a projector switch and a press can both stand at 0.
        if (line.ms < last) return fail(QStringLiteral("times must not go back"));
        // Only the verb ignores case: "Projector on" is accepted, while "projector ON" is reported
        // as unknown.
        const QString verb = w.size() > 1 ? w[1].toLower() : QString();
        auto point = [&]() -> bool {
            bool okX = false, okY = false;
            if (w.size() != 4) return false;
            line.x = w[2].toDouble(&okX);
            line.y = w[3].toDouble(&okY);
            return okX && okY && line.x >= 0 && line.y >= 0 && line.x < 65536 && line.y < 65536;
        };
        if (verb == QLatin1String("down") || verb == QLatin1String("move")) {
            line.kind = verb == QLatin1String("down") ? Kind::Down : Kind::Move;
            if (!point()) return fail(QStringLiteral("%1 takes a screen point x y").arg(verb));
        } else if (verb == QLatin1String("up") && w.size() == 2) {
            line.kind = Kind::Up;
        } else if (verb == QLatin1String("projector") && w.size() == 3 &&
                   (w[2] == QLatin1String("on") || w[2] == QLatin1String("off"))) {
            line.kind = Kind::Projector;
            line.on = w[2] == QLatin1String("on");
        } else if (verb == QLatin1String("wait") && w.size() == 3 &&
                   (w[2] == QLatin1String("manual") || w[2] == QLatin1String("desktop"))) {
            line.kind = w[2] == QLatin1String("manual") ? Kind::WaitManual : Kind::WaitDesktop;
        } else {
            return fail(QStringLiteral("unknown command \"%1\"").arg(w.mid(1).join(QLatin1Char(' '))));
        }
        // After a wait the times start again from zero.
        last = line.kind == Kind::WaitManual || line.kind == Kind::WaitDesktop ? 0 : line.ms;
        lines.push_back(line);
    }
    return lines;
}

// The screen is kept by reference and must outlive the player.
PenScriptPlayer::PenScriptPlayer(std::vector<PenScriptLine> lines, simunit::ProjectedScreen& screen,
                                 std::function<BoardShows()> board)
    : lines_(std::move(lines)), screen_(screen), board_(std::move(board)) {}

bool PenScriptPlayer::finished() const {
    std::lock_guard lock(mu_);
    return next_ >= lines_.size();
}

std::vector<simunit::PenSpot> PenScriptPlayer::spots(Clock::time_point now) {
    std::lock_guard lock(mu_);
    if (!base_) base_ = now;
    auto elapsed = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(now - *base_).count();
    };
    // A late call catches up on every due line in order, but only the final state is returned: a
    // press and a lift that are both due give no spot.
    while (next_ < lines_.size() && lines_[next_].ms <= elapsed()) {
        const PenScriptLine& l = lines_[next_];
        if (l.kind == Kind::WaitManual || l.kind == Kind::WaitDesktop) {
            // The pen is lifted for the wait and stays lifted afterwards until the next down.
            down_ = false;
            const BoardShows want =
                l.kind == Kind::WaitManual ? BoardShows::ManualTargets : BoardShows::Desktop;
            // The cursor stays on the wait, so the next call asks again. The callback runs with
            // the mutex held and must not call spots or finished.
            if (board_() != want) break;
            // The clock restarts at this call: a line at 300 after the wait comes due 300 ms from
            // now.
            base_ = now;
            lastMs_ = 0;
            ++next_;
            continue;
        }
        switch (l.kind) {
        case Kind::Down:
            down_ = true;
            x_ = l.x;
            y_ = l.y;
            break;
        case Kind::Move:
            x_ = l.x;
            y_ = l.y;
            break;
        case Kind::Up:
            down_ = false;
            break;
        case Kind::Projector:
            screen_.setProjectorOn(l.on);
            break;
        default:
            break;
        }
        lastMs_ = l.ms;
        ++next_;
    }
    if (!down_) return {};
    // A pen on its way to the next move glides there in a straight line.
    if (next_ < lines_.size() && lines_[next_].kind == Kind::Move && lines_[next_].ms > lastMs_) {
        const PenScriptLine& to = lines_[next_];
        // With the last line done at 100 and x 0, and a move at 300 to x 50, an elapsed time of
        // 150 gives f = 50 / 200 = 0.25 and x = 12.5.
        const double f = std::clamp(double(elapsed() - lastMs_) / double(to.ms - lastMs_), 0.0, 1.0);
        return {{x_ + (to.x - x_) * f, y_ + (to.y - y_) * f}};
    }
    return {{x_, y_}};
}

} // namespace vx::p2
