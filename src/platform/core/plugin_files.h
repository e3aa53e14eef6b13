#pragma once

#include <QString>

// The file of the plugin named base in folder ("lib" and the suffix as the
// platform names libraries), or an empty string when it is not there. The
// client's on-demand parts (web sign-in, audio, code colouring) are found so.
QString pluginFileIn(const QString &folder, const char *base);
