/*
 * Turns a label's properties into a private widget's paint state: plain text is painted by
 * LabelText against the part of the widget its parent shows, and formatted text becomes a text
 * document with one character format per span. While formatted text is shown, the renderer
 * subscribes to each span's property changes and rebuilds the document on any of them. Retire
 * drops those subscriptions, and the destructor calls it.
 */
#include "toolkit/qt/LabelRenderer.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include "toolkit/Span.h"
#include "toolkit/qt/Conversions.h"
#include "toolkit/qt/ElementWidget.h"
#include "toolkit/qt/LabelText.h"

namespace tk::qt {

namespace {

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
        if (document_) {
            painter.setRenderHint(QPainter::TextAntialiasing);
            // Wraps the document to the current width on each paint, so a resize reflows it.
            // Vertical alignment then shifts it down: in a 40 tall widget, a 16 tall document
            // starts at 24 for bottom and at 12 for centre.
            document_->setTextWidth(width());
            QSizeF size = document_->size();
            double y = alignment_ & Qt::AlignBottom ? height() - size.height()
                : alignment_ & Qt::AlignVCenter     ? (height() - size.height()) / 2
                                                    : 0;
            painter.translate(0, y);
            document_->drawContents(&painter, QRectF(0, 0, width(), size.height()));
            return;
        }
        LabelText::Paint(painter, text_, font(), colour_, alignment_, mode_, rect(), ShownPart());
    }

private:
    /// The part of the label its parent shows.
    QRect ShownPart() const
    {
        QWidget* parent = parentWidget();
        if (!parent) {
            return rect();
        }
        // Maps the parent's rectangle into the label's coordinates and cuts it with the label: a
        // label 100 wide at x 20 in a parent 80 wide keeps 0 to 60. Only the horizontal extent is
        // kept, and a label its parent does not show at all paints in its whole rectangle.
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
    // The call is qualified, so the span subscriptions, whose handlers call Update on this
    // renderer, are removed before it goes.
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
    return LabelText::Box(ViewRenderer::Geometry(), Widget()->font());
}

void LabelRenderer::Update(std::string_view property)
{
    ViewRenderer::Update(property);
    auto* label = static_cast<Label*>(Element());
    auto* widget = static_cast<LabelWidget*>(Widget());
    if (!label) {
        return;
    }
    // These two leave the text, font and colour as they were, so nothing is rebuilt for them.
    if (property == "BackgroundColor" || property == "IsEnabled") {
        return;
    }
    QFont font = ToQFont(label->GetFont());
    QColor colour = ToQColor(label->TextColor(), Qt::black);
    Qt::Alignment alignment
        = LabelText::Alignment(label->HorizontalTextAlignment(), label->VerticalTextAlignment());
    widget->SetTextStyle(font, colour, alignment);
    if (auto formatted = label->FormattedText()) {
        // Only a full refresh or a new FormattedText subscribes again. A change inside a span
        // arrives as "FormattedText.Span" and rebuilds the document against the same
        // subscriptions.
        if (property.empty() || property == "FormattedText") {
            WatchSpans();
        }
        auto document = std::make_unique<QTextDocument>();
        document->setDocumentMargin(0);
        document->setDefaultFont(font);
        QTextOption option(alignment & Qt::AlignHorizontal_Mask);
        // Every mode other than NoWrap wraps formatted text, the truncation modes included.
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
            // Text colour falls back to the label's; a background is set only when the span's
            // colour converts to a valid one.
            format.setForeground(ToQColor(span->TextColor(), colour));
            if (QColor back = ToQColor(span->BackgroundColor()); back.isValid()) {
                format.setBackground(back);
            }
            cursor.insertText(ToQString(span->Text()), format);
        }
        // The accessible name is the document's plain text, matching the name a plain label gets.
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
    // Spans that are gone give null and are skipped; the list is emptied either way.
    for (auto& [span, token] : spanTokens_) {
        if (auto* alive = static_cast<Span*>(span.Get())) {
            alive->RemovePropertyChanged(token);
        }
    }
    spanTokens_.clear();
}

void LabelRenderer::WatchSpans()
{
    // Clears earlier subscriptions first, so calling this again never leaves two handlers on one
    // span.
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
