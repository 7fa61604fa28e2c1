#pragma once

#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <optional>

class QNetworkRequest;

namespace tallyra {

// The one transport that all HTTP clients share, with the TLS configuration its requests use.
struct SharedTransport {
    QNetworkAccessManager* manager = nullptr;
    // Made at the first https request (loading the TLS back end), or by a reload of the roots.
    std::optional<QSslConfiguration> tls;
    int generation = 0;
};

// Created on first use.
SharedTransport& sharedTransport();

// Gives an https request the transport's TLS configuration, made on first use; an http request
// is left as it is, so a plain http backend never loads the TLS back end.
void applyTransportTls(SharedTransport& transport, QNetworkRequest& request);

// Loads the TLS back end and its default configuration on a worker thread, so that the first
// https request (the start-up's network check) does not load it on the UI thread. Only once per
// process; nothing for a backend addressed by plain http.
void warmUpTlsInBackground(const QUrl& backend = {});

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
