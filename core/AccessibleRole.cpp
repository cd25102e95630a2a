#include "AccessibleRole.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QTextDocumentFragment>
#include <QWidget>

namespace {

struct Entry
{
    QAccessible::Role role;
    std::function<QString()> name;
};

// Keyed by widget; an entry goes with its widget.
QHash<const QObject *, Entry> &Entries()
{
    static QHash<const QObject *, Entry> entries;
    return entries;
}

class RoleAccessible : public QAccessibleWidget
{
public:
    RoleAccessible(QWidget *widget, const Entry &entry) : QAccessibleWidget(widget, entry.role), m_name(entry.name) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && m_name && widget()->accessibleName().isEmpty())
            return m_name();
        return QAccessibleWidget::text(t);
    }

private:
    std::function<QString()> m_name;
};

QAccessibleInterface *Factory(const QString &, QObject *object)
{
    const auto found = Entries().constFind(object);
    if (found == Entries().cend() || !object->isWidgetType())
        return nullptr;
    return new RoleAccessible(static_cast<QWidget *>(object), *found);
}

} // namespace

void SetAccessibleRole(QWidget *widget, QAccessible::Role role, std::function<QString()> name)
{
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    Q_UNUSED(installed)
    if (!Entries().contains(widget))
        QObject::connect(widget, &QObject::destroyed, [widget] { Entries().remove(widget); });
    Entries().insert(widget, {role, std::move(name)});
    // While a reader is active, Qt makes a widget's interface as soon as the
    // widget is made; that one is dropped so that the next is made here.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget);
    if (made && !dynamic_cast<RoleAccessible *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

QString SpokenText(const QString &richText)
{
    QString text = QTextDocumentFragment::fromHtml(richText).toPlainText();
    text.remove(QChar(0x200E)).remove(QChar(0x200F));
    return text.simplified();
}
