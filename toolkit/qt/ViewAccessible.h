// ViewAccessible: how a widget the platform paints itself (labels, images, containers, the
// switch, header cells) appears to assistive tools: the role, name, states and press action its
// renderer gives. Created by the accessibility factory the main window installs.
#pragma once

#include <QAccessibleWidget>
#include <QPointer>

namespace tk::qt {

class ViewRenderer;

class ViewAccessible : public QAccessibleWidget {
public:
    ViewAccessible(QWidget* widget, ViewRenderer& renderer);

    /// The factory for QAccessible::installFactory: an interface for every widget that belongs
    /// to a renderer and is not a Qt control with an interface of its own, for the main window
    /// (WindowAccessible), its alerts (AlertAccessible) and pickers (PickerAccessible).
    static QAccessibleInterface* Create(const QString& className, QObject* object);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

protected:
    ViewRenderer* Renderer() const { return renderer_; }

private:
    QPointer<ViewRenderer> renderer_;
};

} // namespace tk::qt
