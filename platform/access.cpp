// SPDX-License-Identifier: MIT
#include "platform/access.h"

#include "platform/controls.h"
#include "platform/forms.h"

#include <QAccessibleWidget>

namespace {

bool Covered(const QWidget* control) {
    const auto* form = qobject_cast<const TForm*>(control->window());
    return form && form->IsCovered(control);
}

// A control of ours: hidden to assistive technology while a layer covers it.
class AccessibleControl : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (Covered(widget())) {
            state.invisible = true;
            state.offscreen = true;
        }
        // The form moves the focus here itself; Tab does not.
        state.focusable = true;
        return state;
    }
};

class AccessibleLabel : public AccessibleControl {
public:
    explicit AccessibleLabel(TLabel* label) : AccessibleControl(label) {}

    QAccessible::Role role() const override {
        return Clickable() ? QAccessible::Button : QAccessible::StaticText;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && Label()->accessibleName().isEmpty())
            return WithoutAccelerators(Label()->Caption());
        return AccessibleControl::text(t);
    }

    QStringList actionNames() const override {
        return Clickable() ? QStringList{pressAction()} : QStringList{};
    }

    // Deferred, as a mouse click is: the caller gets its answer at once, even when
    // the click opens a modal box.
    void doAction(const QString& action) override {
        if (action != pressAction() || !Clickable() || state().invisible)
            return;
        TLabel* label = Label();
        QMetaObject::invokeMethod(
            label, [label] { label->Click(); }, Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    TLabel* Label() const { return static_cast<TLabel*>(widget()); }
    bool Clickable() const { return bool(Label()->OnClick); }
};

// The memo as one read-only text; its scroll bars and viewport are not shown.
class AccessibleMemo : public AccessibleControl, public QAccessibleTextInterface {
public:
    explicit AccessibleMemo(TMemo* memo) : AccessibleControl(memo, QAccessible::EditableText) {}

    QAccessible::State state() const override {
        QAccessible::State state = AccessibleControl::state();
        state.readOnly = true;
        state.editable = false;
        state.multiLine = true;
        return state;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? Text() : AccessibleControl::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return AccessibleControl::interface_cast(t);
    }

    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return qMin(cursor_, characterCount()); }
    void setCursorPosition(int position) override {
        cursor_ = qBound(0, position, characterCount());
    }
    QString text(int startOffset, int endOffset) const override {
        const QString whole = Text();
        if (endOffset < 0 || endOffset > whole.size())
            endOffset = whole.size();
        startOffset = qBound(0, startOffset, endOffset);
        return whole.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(Text().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    // The whole text, whatever part of it the view has drawn.
    QString Text() const { return static_cast<TMemo*>(widget())->Text(); }

    int cursor_ = 0;
};

QAccessibleInterface* Describe(const QString& className, QObject* object) {
    if (className == QLatin1String("TLabel"))
        return new AccessibleLabel(static_cast<TLabel*>(object));
    if (className == QLatin1String("TMemo"))
        return new AccessibleMemo(static_cast<TMemo*>(object));
    if (className == QLatin1String("TPanel"))
        return new AccessibleControl(static_cast<QWidget*>(object), QAccessible::Pane);
    if (className == QLatin1String("TBevel"))
        return new AccessibleControl(static_cast<QWidget*>(object), QAccessible::Separator);
    return nullptr;
}

} // namespace

void InstallAccessibility() {
    QAccessible::installFactory(Describe);
}

void AnnounceFrontControl(QWidget* previous, QWidget* front) {
    if (!QAccessible::isActive())
        return;
    if (previous) {
        QAccessibleEvent covered(previous, QAccessible::ObjectHide);
        QAccessible::updateAccessibility(&covered);
    }
    if (front) {
        QAccessibleEvent shown(front, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }
}

QString WithoutAccelerators(const QString& caption) {
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && ++i == caption.size())
            break;
        text += caption[i];
    }
    return text;
}
