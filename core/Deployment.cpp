/*
 * Keeps one set of host, proxy and certificate settings for the whole program and builds service
 * and help addresses from it. Load must run before ApplyNetworkSettings, which turns the loaded
 * values into Qt's application-wide defaults. Until Load runs, Get returns the compiled-in values.
 */
#include "Deployment.h"

#include <QFile>
#include <QLoggingCategory>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>

Q_LOGGING_CATEGORY(lcDeployment, "quillmoret.deployment", QtWarningMsg)

namespace {
Deployment g_deployment;
// Platform code 1, the build number, no user.
constexpr const char *kServiceQuery = "p=1&v=%1&u=";
}

const Deployment &Deployment::Get()
{
    return g_deployment;
}

void Deployment::Load(const QString &file)
{
    // Starting from the defaults keeps values of an earlier Load from lingering, also when the
    // file does not exist.
    g_deployment = Deployment();
    if (!QFile::exists(file))
        return;
    QSettings ini(file, QSettings::IniFormat);
    auto text = [&](const char *key, QString &field) {
        // The field's present value is the fallback, so a key missing from the file changes
        // nothing.
        field = ini.value(QLatin1String(key), field).toString();
    };
    // Text without a scheme parses as a path and has no host, so it is ignored and the default
    // stays.
    const QUrl service(ini.value(QStringLiteral("service"), g_deployment.service.toString()).toString());
    if (service.isValid() && !service.host().isEmpty())
        g_deployment.service = service;
    else
        qCWarning(lcDeployment) << "ignoring invalid service address in" << file;
    // The help host follows the service host unless help_host names another, so this must come
    // after the service is settled and before that key is read.
    g_deployment.helpHost = g_deployment.service.host();
    text("help_host", g_deployment.helpHost);
    text("web_host", g_deployment.webHost);
    text("home_host", g_deployment.homeHost);
    text("proxy", g_deployment.proxy);
    text("ca_file", g_deployment.caFile);
}

void Deployment::ApplyNetworkSettings()
{
    const Deployment &d = g_deployment;
    if (d.proxy.isEmpty()) {
        QNetworkProxyFactory::setUseSystemConfiguration(true);
    } else if (d.proxy == QLatin1String("none")) {
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    } else {
        const QUrl url(d.proxy);
        // An address without a port uses 8080.
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, url.host(), quint16(url.port(8080))));
    }
    if (!d.caFile.isEmpty()) {
        const auto extra = QSslCertificate::fromPath(d.caFile, QSsl::Pem);
        if (extra.isEmpty())
            qCWarning(lcDeployment) << "no certificate in" << d.caFile;
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // The extra certificates are added to the present ones; setting them alone would end trust
        // in the system's authorities.
        tls.setCaCertificates(tls.caCertificates() + extra);
        QSslConfiguration::setDefaultConfiguration(tls);
    }
}

QUrl Deployment::ServiceAddress() const
{
    QUrl url = service;
    url.setPath(QStringLiteral("/"));
    // With build number 32 the query becomes "p=1&v=32&u=". Any path in the configured address is
    // replaced by "/".
    url.setQuery(QString::fromLatin1(kServiceQuery).arg(kBuildNumber));
    return url;
}

QUrl Deployment::HelpPage(const QString &pathAndAnchor) const
{
    // The argument must begin with "/", or its text would run into the host name.
    return QUrl(QStringLiteral("https://") + helpHost + pathAndAnchor);
}
