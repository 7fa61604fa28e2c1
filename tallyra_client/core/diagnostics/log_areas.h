#pragma once

#include <QLoggingCategory>

// One logging category per area of the client, "tallyra." and the area. Debug lines are off by
// default and warnings on; QT_LOGGING_RULES raises one area ("tallyra.device.debug=true") or all
// ("tallyra.*.debug=true"). The in-memory HTTP log of the developer tools is apart from these.
Q_DECLARE_LOGGING_CATEGORY(lcApp)      // tallyra.app: the shell, start-up, life cycle, updates, crash reports
Q_DECLARE_LOGGING_CATEGORY(lcAuth)     // tallyra.auth: signing in and out, tokens
Q_DECLARE_LOGGING_CATEGORY(lcDevice)   // tallyra.device: the registrations, linking the PC
Q_DECLARE_LOGGING_CATEGORY(lcNetwork)  // tallyra.network: the network watch
Q_DECLARE_LOGGING_CATEGORY(lcHttp)     // tallyra.http: the HTTP clients' middlewares
Q_DECLARE_LOGGING_CATEGORY(lcData)     // tallyra.data: repositories and their failures
Q_DECLARE_LOGGING_CATEGORY(lcKeyboard) // tallyra.keyboard: scans, focus
// tallyra.keys: every key the scan detector sees, its time stamp and receiver (never its text); off
// unless QT_LOGGING_RULES="tallyra.keys.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcKeys)
Q_DECLARE_LOGGING_CATEGORY(lcFiles)      // tallyra.files: saving and opening files
Q_DECLARE_LOGGING_CATEGORY(lcDevtools)   // tallyra.devtools: the developer tools
Q_DECLARE_LOGGING_CATEGORY(lcSale)       // tallyra.sale
Q_DECLARE_LOGGING_CATEGORY(lcPayment)    // tallyra.payment
Q_DECLARE_LOGGING_CATEGORY(lcOrders)     // tallyra.orders
Q_DECLARE_LOGGING_CATEGORY(lcCustomers)  // tallyra.customers
Q_DECLARE_LOGGING_CATEGORY(lcTill)       // tallyra.till
Q_DECLARE_LOGGING_CATEGORY(lcPurchasing) // tallyra.purchasing: purchase orders, receiving, returns to supplier
Q_DECLARE_LOGGING_CATEGORY(lcBackoffice) // tallyra.backoffice: pricelists, campaigns and the other back-office pages
Q_DECLARE_LOGGING_CATEGORY(lcService)    // tallyra.service: the workshop
