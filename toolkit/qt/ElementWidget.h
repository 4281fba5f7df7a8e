// ElementWidget: the widget of a view the platform paints itself (containers, labels, boxes,
// images, ...): a background with an optional border and rounded corners, then the content.
#pragma once

#include <QColor>
#include <QWidget>

namespace tk::qt {

class ElementWidget : public QWidget {
    Q_OBJECT
public:
    explicit ElementWidget(QWidget* parent);

    /// An invalid colour paints nothing.
    void SetBackground(const QColor& color);
    void SetBorder(const QColor& color, double width);
    void SetCornerRadius(double radius);
    void SetShadow(bool shadow);
    const QColor& Background() const { return background_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    /// Paints what lies over the background; the default paints nothing.
    virtual void PaintContent(QPainter& painter);

private:
    QColor background_;
    QColor border_;
    double borderWidth_ = 0;
    double cornerRadius_ = 0;
    bool shadow_ = false;
};

} // namespace tk::qt
