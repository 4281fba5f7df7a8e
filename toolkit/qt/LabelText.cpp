/*
 * Maps label alignments to Qt flags, grows boxes lower than one line, and paints plain text by
 * line-break mode, eliding against the part of the box the parent shows. Word-wrapped text that
 * does not fit there is split into lines by hand, and the last line is elided.
 */
#include "toolkit/qt/LabelText.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <QTextLayout>

namespace tk::qt {

namespace {

bool Fits(const QFontMetrics& metrics, const QString& text, const QRect& box, const QRect& shown,
    int flags)
{
    QRect needed = metrics.boundingRect(box, flags, text);
    // Width is checked against the shown part, height against the whole box.
    return needed.width() <= shown.width() && needed.height() <= box.height();
}

/// The text wrapped at word boundaries into the lines `box` holds, the last one elided.
QString WrappedAndElided(const QString& text, const QFont& font, const QRect& box)
{
    const QFontMetrics metrics(font);
    // Counts the lines the box holds, at least one: a box 50 tall with 16 pixel line spacing takes
    // 3.
    const int lineCount = std::max(1, box.height() / std::max(1, metrics.lineSpacing()));
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        // The last line takes all the rest of the text, which is then elided, so nothing beyond it
        // is laid out.
        const bool last = lines.size() + 1 == lineCount;
        QString part
            = last ? text.mid(line.textStart()) : text.mid(line.textStart(), line.textLength());
        // Collapses whitespace, including line breaks left at either end of a line.
        part = part.simplified();
        // A line wider than the box, such as one long word, is elided too.
        if (last || line.naturalTextWidth() > box.width()) {
            part = metrics.elidedText(part, Qt::ElideRight, box.width());
        }
        lines.push_back(part);
        if (last) {
            break;
        }
    }
    layout.endLayout();
    return lines.join(QChar('\n'));
}

} // namespace

Qt::Alignment LabelText::Alignment(TextAlignment horizontal, TextAlignment vertical)
{
    Qt::Alignment result;
    switch (horizontal) {
    case TextAlignment::Start:
        result |= Qt::AlignLeft;
        break;
    case TextAlignment::Center:
        result |= Qt::AlignHCenter;
        break;
    case TextAlignment::End:
        result |= Qt::AlignRight;
        break;
    }
    switch (vertical) {
    case TextAlignment::Start:
        result |= Qt::AlignTop;
        break;
    case TextAlignment::Center:
        result |= Qt::AlignVCenter;
        break;
    case TextAlignment::End:
        result |= Qt::AlignBottom;
        break;
    }
    return result;
}

QRect LabelText::Box(const QRect& laidOut, const QFont& font)
{
    QRect box = laidOut;
    const int lineHeight = QFontMetrics(font).height();
    // A laid-out height of zero stays zero. A box 10 tall with a 16 pixel line moves its top up 3
    // and becomes 16 tall.
    if (box.height() > 0 && box.height() < lineHeight) {
        box.adjust(0, -(lineHeight - box.height()) / 2, 0, 0);
        box.setHeight(lineHeight);
    }
    return box;
}

void LabelText::Paint(QPainter& painter, const QString& text, const QFont& font,
    const QColor& colour, Qt::Alignment alignment, LineBreakMode mode, const QRect& box,
    const QRect& shown)
{
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(colour);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    QRect area = box;
    QString painted = text;
    int flags = int(alignment);
    switch (mode) {
    case LineBreakMode::WordWrap:
        flags |= Qt::TextWordWrap;
        if (!Fits(metrics, text, box, shown, flags)) {
            // Too long for its cell: the lines that fit, the last ending in an ellipsis.
            area = shown;
            painted = WrappedAndElided(text, font, area);
            // The lines are already split, so Qt must not wrap them again.
            flags &= ~Qt::TextWordWrap;
        }
        break;
    case LineBreakMode::CharacterWrap:
        flags |= Qt::TextWrapAnywhere;
        break;
    // The truncation modes paint one line, elided at the start, end or middle to the shown width.
    case LineBreakMode::HeadTruncation:
        area = shown;
        painted = metrics.elidedText(text, Qt::ElideLeft, area.width());
        break;
    case LineBreakMode::TailTruncation:
        area = shown;
        painted = metrics.elidedText(text, Qt::ElideRight, area.width());
        break;
    case LineBreakMode::MiddleTruncation:
        area = shown;
        painted = metrics.elidedText(text, Qt::ElideMiddle, area.width());
        break;
    case LineBreakMode::NoWrap:
        break;
    }
    painter.drawText(area, flags, painted);
}

} // namespace tk::qt
