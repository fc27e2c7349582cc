#pragma once

#include <QString>

// Where the files that ship with the program live: beside it in a build tree
// or a portable copy, or in ../share/brixel-sensor when it is installed under
// a prefix (bin/ and share/ side by side).
namespace DataPaths {

// The first existing of programDir/name and programDir/../share/brixel-sensor/name;
// programDir/name when neither exists, so a message names the expected place.
QString find(const QString &name, const QString &programDir);

// The same for the running program's directory.
QString find(const QString &name);

// A helper program installed beside this one (or, in a build tree, in its
// tools/ folder); empty when there is none.
QString findProgram(const QString &name);

} // namespace DataPaths
