/*
 * Decodes an image view's source through the platform and hands the picture to a private widget
 * that paints it to fit or fill its rectangle, or stretched over it for any other aspect. The
 * accessible name is built from the source's description.
 */
#include "toolkit/qt/ImageRenderer.h"

#include <QPainter>
#include <QRegularExpression>

#include "toolkit/ImageSource.h"
#include "toolkit/qt/Conversions.h"
#include "toolkit/qt/ElementWidget.h"
#include "toolkit/qt/MainWindow.h"
#include "toolkit/qt/QtPlatform.h"

namespace tk::qt {

namespace {

class ImageWidget : public ElementWidget {
public:
    using ElementWidget::ElementWidget;

    void SetImage(const QImage& image, Aspect aspect)
    {
        image_ = image;
        aspect_ = aspect;
        update();
    }

protected:
    void PaintContent(QPainter& painter) override
    {
        if (image_.isNull() || width() == 0 || height() == 0) {
            return;
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QSizeF size = image_.size();
        QRectF target = rect();
        QRectF source(QPointF(0, 0), size);
        // Fit scales the whole picture into the widget and centres it: a 200×100 image in a 50×50
        // widget draws at 50×25, 12.5 from the top.
        if (aspect_ == Aspect::AspectFit) {
            QSizeF fitted = size.scaled(target.size(), Qt::KeepAspectRatio);
            target = QRectF(
                QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        } else if (aspect_ == Aspect::AspectFill) {
            // Fill keeps the widget's proportions and cuts the middle out of the picture: a 50×50
            // widget over a 200×100 image takes the 100×100 centre, starting at x 50.
            QSizeF covered = target.size().scaled(size, Qt::KeepAspectRatio);
            source = QRectF(QPointF((size.width() - covered.width()) / 2,
                                (size.height() - covered.height()) / 2),
                covered);
        }
        painter.drawImage(target, image_, source);
    }

private:
    QImage image_;
    Aspect aspect_ = Aspect::AspectFit;
};

} // namespace

ImageRenderer::ImageRenderer(Image& image, MainWindow& window)
    : ViewRenderer(image, window)
{
}

QWidget* ImageRenderer::CreateWidget(QWidget* parent)
{
    return new ImageWidget(parent);
}

QString ImageRenderer::AccessibleName() const
{
    auto* image = static_cast<Image*>(Element());
    auto source = image ? image->Source() : nullptr;
    if (!source) {
        return {};
    }
    QString name = ToQString(source->Describe());
    // Keeps only what follows the last slash, backslash or colon, so "icons/sort_ascending.png"
    // becomes "sort_ascending.png".
    name = name.mid(name.lastIndexOf(QRegularExpression(QStringLiteral("[/:\\\\]"))) + 1);
    // Drops the extension unless the last dot is the first character, so a name such as ".png"
    // stays whole; underscores and dashes then become spaces.
    name = name.left(
        name.lastIndexOf(QLatin1Char('.')) > 0 ? name.lastIndexOf(QLatin1Char('.')) : name.size());
    return name.replace(QRegularExpression(QStringLiteral("[_\\-]+")), QStringLiteral(" "))
        .trimmed();
}

void ImageRenderer::Update(std::string_view property)
{
    ViewRenderer::Update(property);
    auto* image = static_cast<Image*>(Element());
    // An empty property means a full refresh; any other property leaves the picture as it is, so
    // the source is decoded again only for these.
    if (!image || !(property.empty() || property == "Source" || property == "Aspect")) {
        return;
    }
    auto source = image->Source();
    QImage decoded = source ? Window().Platform().DecodeImage(*source) : QImage();
    static_cast<ImageWidget*>(Widget())->SetImage(decoded, image->Aspect());
}

} // namespace tk::qt
