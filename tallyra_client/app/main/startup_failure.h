#pragma once

#include <QString>

namespace tallyra {

// What stands in the way of a start whose registrations could not be read, as the data folder
// shows it.
enum class StartupObstacle {
    storeIsAFolder,  // a folder where the registrations' file (local_storage.json) should be
    folderIsAFile,   // a file where the data folder (or one of the folders above it) should be
    folderNotUsable, // the program may not read or write the folder or the file
    unknown,
};

struct StartupDiagnosis {
    StartupObstacle obstacle = StartupObstacle::unknown;
    // The folder or file in the way (native separators); for unknown, the data folder.
    QString path;
    // The folder to open to see it.
    QString folderToOpen;
};

// Looks at the data folder (the registrations' folder) after its store failed to open.
StartupDiagnosis diagnoseStartupFailure(const QString& dataFolder);

// Puts the obstacle aside under a name of its own ("<name>.damaged-<UTC time>", as a damaged store
// is kept), so that the next start finds the place free and the PC is linked anew. Only for
// storeIsAFolder and folderIsAFile; the path it went to, or empty when it could not be moved.
QString putStartupObstacleAside(const StartupDiagnosis& diagnosis);

// The language of the start-up failure's page: the user's locale's when it is one of the
// catalogue's, else the app's first language ("nb").
QString startupFailureLanguageCode();

} // namespace tallyra
