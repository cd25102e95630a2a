#pragma once

#include <QString>
#include <QUrl>

// This build's number, the last part of the version 5.3.2.32; the course
// service and the update check know the program by it.
inline constexpr int kBuildNumber = 32;

// Where the program's peers live. Production values are compiled in; a file
// "deployment.ini" in the data folder may override any of them (see
// docs/deployment.md). No other code names a host.
struct Deployment
{
    // Scheme, host and port of the course service, e.g. "https://api.quillmoret.com".
    QUrl service{QStringLiteral("https://api.quillmoret.com")};
    // Hosts of the help pages, the course web pages and the product's home page.
    QString helpHost{QStringLiteral("api.quillmoret.com")};
    QString webHost{QStringLiteral("www.quillmoret.com")};
    QString homeHost{QStringLiteral("quillmoret.com")};
    // "" uses the system's proxy settings, "none" connects directly, anything
    // else is an HTTP proxy address such as "http://127.0.0.1:8080".
    QString proxy;
    // PEM file of extra certificate authorities to trust for TLS; "" = system only.
    QString caFile;

    static const Deployment &Get();
    // Replaces the values in force with the defaults overlaid by file (if it
    // exists). Interface thread, at start-up.
    static void Load(const QString &file);
    // Installs proxy and certificate settings for every network request.
    static void ApplyNetworkSettings();

    // The course service address: "/" with the fixed query of this build.
    QUrl ServiceAddress() const;
    QUrl HelpPage(const QString &pathAndAnchor) const;
};
