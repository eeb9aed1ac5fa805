// Whether a window's captions show whole with the fonts this machine has: every shown label,
// button, check box, radio button, group title and read-only text whose text needs more room
// than its box. Widget tests call it on windows rendered offscreen.
#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>
#include <QtMath>

namespace vx::testing {

// One line per caption that does not fit: "objectName: text (needs W x H, has W x H)".
inline QStringList textsThatDoNotFit(const QWidget* root) {
    // Walks the root and all its descendants and measures each by its kind: labels and read-only
    // texts from their content, buttons by their size hint, group titles through the style. The
    // needs are compared with the current sizes, so the layout must have been applied before the
    // call.
    QStringList out;
    auto report = [&out](const QWidget* w, const QString& text, QSize need, QSize have) {
        out << QStringLiteral("%1: %2 (needs %3 x %4, has %5 x %6)")
                   .arg(w->objectName(), text)
                   .arg(need.width())
                   .arg(need.height())
                   .arg(have.width())
                   .arg(have.height());
    };
    QList<const QWidget*> widgets{root};
    for (QWidget* w : root->findChildren<QWidget*>())
        widgets << w;
    for (const QWidget* w : widgets) {
        // Visibility is judged relative to the root, so the root itself need not be on screen;
        // pages and children hidden within it are skipped.
        if (w != root && !w->isVisibleTo(root)) continue;
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            // A wrapping label has no single-line width to compare with.
            if (label->text().isEmpty() || label->wordWrap()) continue;
            QSize need(label->fontMetrics().horizontalAdvance(label->text()), label->fontMetrics().height());
            if (label->textFormat() == Qt::RichText ||
                (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))) {
                // Plain metrics would count the tags as text: "<b>Go</b>" would be measured as
                // nine characters although two are shown. Only the width is corrected; the height
                // stays that of one line.
                QTextDocument doc;
                doc.setDefaultFont(label->font());
                // The document's default margin would be added to the width although the label
                // does not draw it.
                doc.setDocumentMargin(0);
                doc.setHtml(label->text());
                need.setWidth(qCeil(doc.idealWidth()));
            }
            const QSize have = label->contentsRect().size();
            // Height has two pixels of tolerance, width none: a need of 17 passes with 15
            // available and is reported with 14.
            if (need.width() > have.width() || need.height() > have.height() + 2)
                report(w, label->text(), need, have);
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            if (button->text().isEmpty()) continue;
            // The hint includes the frame, icon or check mark beside the text. Only the width
            // decides.
            const QSize need = button->sizeHint();
            if (need.width() > button->width()) report(w, button->text(), need, button->size());
        } else if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
            if (group->title().isEmpty()) continue;
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            const QRect title =
                group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
            // right() is the last pixel inside the rectangle: in a group 100 wide, 99 still fits
            // and 100 is reported.
            if (title.right() >= group->width()) report(w, group->title(), title.size(), group->size());
        } else if (const auto* edit = qobject_cast<const QTextEdit*>(w)) {
            if (!edit->isReadOnly() || edit->toPlainText().isEmpty()) continue;
            QTextDocument* doc = edit->document();
            // Laying the text out at the visible width makes its height include wrapped lines.
            // This changes the widget's own document, not a copy.
            doc->setTextWidth(edit->viewport()->width());
            const QSize need(qRound(doc->idealWidth()), qRound(doc->size().height()));
            if (need.height() > edit->viewport()->height())
                report(w, edit->toPlainText(), need, edit->viewport()->size());
        }
    }
    return out;
}

} // namespace vx::testing
