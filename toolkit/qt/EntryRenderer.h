// EntryRenderer: a line edit; typing writes the entry's Text, the return key completes it, and a
// password entry is masked.
#pragma once

#include "toolkit/qt/ViewRenderer.h"
#include "toolkit/views/Entry.h"

namespace tk::qt {

class EntryRenderer : public ViewRenderer {
    Q_OBJECT
public:
    EntryRenderer(Entry& entry, MainWindow& window);

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void Update(std::string_view property) override;
};

} // namespace tk::qt
