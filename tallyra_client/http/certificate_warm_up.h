#pragma once

#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

namespace tallyra {

// The one transport that all HTTP clients share, with the TLS configuration its requests use.
struct SharedTransport {
    QNetworkAccessManager* manager = nullptr;
    QSslConfiguration tls;
    int generation = 0;
};

// Created on first use.
SharedTransport& sharedTransport();

// Loads the TLS back end and its default configuration on a worker thread, so that the first
// request (the start-up's network check) does not load it on the UI thread. Only once per process.
void warmUpTlsInBackground();

// Scheme, host and port of a URL ("https://host:443").
QString originOf(const QUrl& url);

// After a certificate failure: once per origin and run, reload the system's trusted roots into
// a new shared transport. Answers whether a reload happened; a reload that could not read any
// trusted root answers false and forgets the origin, so a later failure tries again.
bool warmUpCertificates(const QUrl& url);

// A new TLS configuration with the system's trusted roots read afresh and a new transport using
// it; requests in flight finish on the old one. Answers false when no trusted root was found.
bool reloadTrustedRoots();

} // namespace tallyra
