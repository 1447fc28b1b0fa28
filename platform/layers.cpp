// SPDX-License-Identifier: MIT
#include "platform/layers.h"

#include <QWidget>

// Searches from the end, because Qt draws later children over earlier ones and raise() moves a
// widget to the end of the list.
QWidget* FrontLayer(const QWidget* area) {
    const QObjectList& controls = area->children();
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        auto* widget = qobject_cast<QWidget*>(*it);
        if (widget && !widget->isHidden())
            return widget;
    }
    return nullptr;
}

bool IsCoveredIn(const QWidget* area, const QWidget* control) {
    // Climbs to the ancestor directly inside area; a control outside area runs out of parents.
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        if (w->parentWidget() == area)
            return w != FrontLayer(area);
    }
    return false;
}
