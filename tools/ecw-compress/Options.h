#pragma once

#include <QString>
#include <QStringList>

// The compressor's command line, as the program gives it:
//
//     roamcraft-ecw-compress "<algorithm>" -nowait -o "<output>" -rgb -c 25 -e internet
//
// -nowait (do not wait for a key at the end) and -rgb (three colour bands) ask for what this
// compressor always does; -e takes the encoding target, of which "internet" is the one known.
struct Options {
    QString input;
    QString output;
    // Target compression ratio against the raw 24-bit picture; 1 asks for lossless coding.
    double ratio = 25;
};

// Parses the arguments after the program name. Throws platform::Error with a one-line message
// for an unknown option, an option without its value, a ratio that is not a number of at least
// 1, a missing input or output, or more than one input. An option's value is taken as it
// stands, even when it begins with a dash.
Options parseOptions(const QStringList& arguments);

// The one-line summary printed with a usage error.
QString usageLine();
