#include "PortalContrast.h"

#include "PlatformLog.h"
#include "SessionBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {

constexpr const char *kPortal = "org.freedesktop.portal.Desktop";
// Asked once at start-up, before the window shows: a portal that does not
// answer promptly is taken as no preference.
constexpr int kAnswerMs = 300;

// The portal wraps the value in a variant, older versions twice.
QVariant Unwrap(QVariant value)
{
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

std::optional<QVariant> ReadSetting(const QDBusConnection &bus, const QString &group, const QString &key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kPortal), QStringLiteral("/org/freedesktop/portal/desktop"),
                                                       QStringLiteral("org.freedesktop.portal.Settings"),
                                                       QStringLiteral("Read"));
    call << group << key;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kAnswerMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qCDebug(lcPlatform) << "no" << group << key << "from the settings portal:" << reply.errorMessage();
        return std::nullopt;
    }
    return Unwrap(reply.arguments().first());
}

} // namespace

std::optional<bool> PortalHighContrast()
{
    const std::optional<QDBusConnection> bus = SessionBus();
    if (!bus || !bus->interface()->isServiceRegistered(QLatin1String(kPortal)))
        return std::nullopt;
    // The desktop-neutral key (1 = more contrast), then GNOME's switch.
    if (const auto contrast = ReadSetting(*bus, QStringLiteral("org.freedesktop.appearance"), QStringLiteral("contrast")))
        return contrast->toUInt() == 1;
    if (const auto gnome = ReadSetting(*bus, QStringLiteral("org.gnome.desktop.a11y.interface"), QStringLiteral("high-contrast")))
        return gnome->toBool();
    return std::nullopt;
}
