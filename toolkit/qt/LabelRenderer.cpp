#include "toolkit/qt/LabelRenderer.h"

#include <algorithm>

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "toolkit/Span.h"
#include "toolkit/qt/Conversions.h"
#include "toolkit/qt/ElementWidget.h"

namespace tk::qt {

namespace {

Qt::Alignment ToAlignment(TextAlignment horizontal, TextAlignment vertical)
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

/// Paints the text of a label: plain text with QPainter (the same flags the measure used),
/// formatted text through a text document with one character format per span. Its accessible
/// name is the text, which is how tests and assistive tools read it.
class LabelWidget : public ElementWidget {
public:
    using ElementWidget::ElementWidget;

    void SetPlain(const QString& text, LineBreakMode mode)
    {
        text_ = text;
        mode_ = mode;
        document_.reset();
        update();
    }
    void SetFormatted(std::unique_ptr<QTextDocument> document)
    {
        document_ = std::move(document);
        update();
    }
    void SetTextStyle(const QFont& font, const QColor& colour, Qt::Alignment alignment)
    {
        setFont(font);
        colour_ = colour;
        alignment_ = alignment;
        update();
    }

protected:
    void PaintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::TextAntialiasing);
        if (document_) {
            document_->setTextWidth(width());
            QSizeF size = document_->size();
            double y = alignment_ & Qt::AlignBottom ? height() - size.height()
                : alignment_ & Qt::AlignVCenter     ? (height() - size.height()) / 2
                                                    : 0;
            painter.translate(0, y);
            document_->drawContents(&painter, QRectF(0, 0, width(), size.height()));
            return;
        }
        painter.setPen(colour_);
        painter.setFont(font());
        QRect box = rect();
        QString shown = text_;
        int flags = int(alignment_);
        switch (mode_) {
        case LineBreakMode::WordWrap:
            flags |= Qt::TextWordWrap;
            if (!Fits(box, flags)) {
                // Too long for its cell: the lines that fit, the last ending in an ellipsis.
                box = ShownPart();
                shown = WrappedAndElided(box);
                flags &= ~Qt::TextWordWrap;
            }
            break;
        case LineBreakMode::CharacterWrap:
            flags |= Qt::TextWrapAnywhere;
            break;
        case LineBreakMode::HeadTruncation:
            box = ShownPart();
            shown = fontMetrics().elidedText(text_, Qt::ElideLeft, box.width());
            break;
        case LineBreakMode::TailTruncation:
            box = ShownPart();
            shown = fontMetrics().elidedText(text_, Qt::ElideRight, box.width());
            break;
        case LineBreakMode::MiddleTruncation:
            box = ShownPart();
            shown = fontMetrics().elidedText(text_, Qt::ElideMiddle, box.width());
            break;
        case LineBreakMode::NoWrap:
            break;
        }
        painter.drawText(box, flags, shown);
    }

private:
    bool Fits(const QRect& box, int flags) const
    {
        QRect needed = fontMetrics().boundingRect(box, flags, text_);
        QRect shown = ShownPart();
        return needed.width() <= shown.width() && needed.height() <= box.height();
    }

    /// The text wrapped at word boundaries into the lines `box` holds, the last one elided.
    QString WrappedAndElided(const QRect& box) const
    {
        const QFontMetrics metrics = fontMetrics();
        const int lineCount = std::max(1, box.height() / std::max(1, metrics.lineSpacing()));
        QTextLayout layout(text_, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        QStringList lines;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(box.width());
            const bool last = lines.size() + 1 == lineCount;
            QString part = last ? text_.mid(line.textStart())
                                : text_.mid(line.textStart(), line.textLength());
            part = part.simplified();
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

    /// The part of the label its parent shows: a label laid out wider than its cell is cut
    /// by the cell, so a truncated text ends, with its ellipsis, where the cell ends.
    QRect ShownPart() const
    {
        QWidget* parent = parentWidget();
        if (!parent) {
            return rect();
        }
        QRect shown = rect() & QRect(mapFromParent(QPoint(0, 0)), parent->size());
        return shown.isEmpty() ? rect() : QRect(shown.left(), 0, shown.width(), height());
    }

    QString text_;
    LineBreakMode mode_ = LineBreakMode::WordWrap;
    QColor colour_ = Qt::black;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignTop;
    std::unique_ptr<QTextDocument> document_;
};

} // namespace

LabelRenderer::LabelRenderer(Label& label, MainWindow& window)
    : ViewRenderer(label, window)
{
}

LabelRenderer::~LabelRenderer()
{
    LabelRenderer::Retire();
}

void LabelRenderer::Retire()
{
    UnwatchSpans();
    ViewRenderer::Retire();
}

QWidget* LabelRenderer::CreateWidget(QWidget* parent)
{
    return new LabelWidget(parent);
}

QRect LabelRenderer::Geometry() const
{
    // A box lower than one line of the text (a label in a tight frame) grows about its middle
    // to a line's height: the text then shows whole, spilling over the box as phone labels do,
    // instead of being cut through. A box of no height stays collapsed.
    QRect geometry = ViewRenderer::Geometry();
    const int lineHeight = Widget()->fontMetrics().height();
    if (geometry.height() > 0 && geometry.height() < lineHeight) {
        geometry.adjust(0, -(lineHeight - geometry.height()) / 2, 0, 0);
        geometry.setHeight(lineHeight);
    }
    return geometry;
}

void LabelRenderer::Update(std::string_view property)
{
    ViewRenderer::Update(property);
    auto* label = static_cast<Label*>(Element());
    auto* widget = static_cast<LabelWidget*>(Widget());
    if (!label) {
        return;
    }
    if (property == "BackgroundColor" || property == "IsEnabled") {
        return;
    }
    QFont font = ToQFont(label->GetFont());
    QColor colour = ToQColor(label->TextColor(), Qt::black);
    Qt::Alignment alignment
        = ToAlignment(label->HorizontalTextAlignment(), label->VerticalTextAlignment());
    widget->SetTextStyle(font, colour, alignment);
    if (auto formatted = label->FormattedText()) {
        if (property.empty() || property == "FormattedText") {
            WatchSpans();
        }
        auto document = std::make_unique<QTextDocument>();
        document->setDocumentMargin(0);
        document->setDefaultFont(font);
        QTextOption option(alignment & Qt::AlignHorizontal_Mask);
        option.setWrapMode(label->LineBreakMode() == LineBreakMode::NoWrap
                ? QTextOption::NoWrap
                : QTextOption::WrapAtWordBoundaryOrAnywhere);
        document->setDefaultTextOption(option);
        QTextCursor cursor(document.get());
        for (const auto& span : formatted->Spans) {
            if (!span) {
                continue;
            }
            QTextCharFormat format;
            // What a span leaves unset comes from the label.
            Font spanFont = label->GetFont();
            if (span->FontFamily()) {
                spanFont.Family = span->FontFamily();
            }
            if (span->FontSize() > 0) {
                spanFont.Size = span->FontSize();
            }
            if (span->IsSet(Span::FontAttributesProperty)) {
                spanFont.Attributes = span->FontAttributes();
            }
            format.setFont(ToQFont(spanFont));
            format.setForeground(ToQColor(span->TextColor(), colour));
            if (QColor back = ToQColor(span->BackgroundColor()); back.isValid()) {
                format.setBackground(back);
            }
            cursor.insertText(ToQString(span->Text()), format);
        }
        widget->setAccessibleName(document->toPlainText());
        widget->SetFormatted(std::move(document));
    } else {
        QString text = ToQString(label->Text().value_or(""));
        widget->setAccessibleName(text);
        widget->SetPlain(text, label->LineBreakMode());
    }
}

void LabelRenderer::UnwatchSpans()
{
    for (auto& [span, token] : spanTokens_) {
        if (auto* alive = static_cast<Span*>(span.Get())) {
            alive->RemovePropertyChanged(token);
        }
    }
    spanTokens_.clear();
}

void LabelRenderer::WatchSpans()
{
    UnwatchSpans();
    auto* label = static_cast<Label*>(Element());
    auto formatted = label ? label->FormattedText() : nullptr;
    if (!formatted) {
        return;
    }
    for (const auto& span : formatted->Spans) {
        if (span) {
            spanTokens_.emplace_back(ObjectRef(*span),
                span->AddPropertyChanged([this](Object&, const PropertyChangedEventArgs&) {
                    Update("FormattedText.Span");
                }));
        }
    }
}

} // namespace tk::qt
