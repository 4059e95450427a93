/*
 * Turns the command-line arguments into Options: exactly one input path, a non-empty -o output,
 * and an optional -c ratio from 1 to 10000. -nowait and -rgb are accepted and have no effect, and
 * -e accepts only "internet". Any other argument starting with "-" fails, and every error message
 * has the usage line appended.
 */
#include "Options.h"

#include "Fail.h"

#include <cmath>

namespace {

// Appends the usage line to every message of this parser.
[[noreturn]] void fail(const QString& what) {
    ecwcompress::fail(what + QStringLiteral("; ") + usageLine());
}

} // namespace

QString usageLine() {
    return QStringLiteral("usage: roamcraft-ecw-compress <input.alg> -o <output> [-nowait] [-rgb] "
                          "[-c <ratio>] [-e internet]");
}

Options parseOptions(const QStringList& arguments) {
    Options options;
    bool haveInput = false;
    bool haveOutput = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        // Consumes the next argument by advancing i, so the loop does not treat it as an option or
        // input. Example: "-o" given last fails with "option -o needs a value".
        const auto value = [&]() -> const QString& {
            if (i + 1 >= arguments.size())
                fail(QStringLiteral("option %1 needs a value").arg(arg));
            return arguments[++i];
        };
        if (arg == QLatin1String("-nowait") || arg == QLatin1String("-rgb")) {
            continue;
        } else if (arg == QLatin1String("-o")) {
            options.output = value();
            if (options.output.isEmpty())
                fail(QStringLiteral("the output name is empty"));
            haveOutput = true;
        } else if (arg == QLatin1String("-c")) {
            const QString& text = value();
            bool ok = false;
            options.ratio = text.toDouble(&ok);
            if (!ok || !std::isfinite(options.ratio) || options.ratio < 1 || options.ratio > 10000)
                fail(QStringLiteral("the compression ratio must be a number from 1 to 10000, "
                                    "not \"%1\"")
                         .arg(text.left(40)));
        } else if (arg == QLatin1String("-e")) {
            const QString& target = value();
            if (target != QLatin1String("internet"))
                fail(QStringLiteral("unknown encoding target \"%1\"").arg(target.left(40)));
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            fail(QStringLiteral("unknown option %1").arg(arg.left(40)));
        } else {
            // A second positional argument is an error, and the message quotes both names.
            if (haveInput)
                fail(QStringLiteral("more than one input file: \"%1\" and \"%2\"")
                         .arg(options.input, arg));
            if (arg.isEmpty())
                fail(QStringLiteral("the input name is empty"));
            options.input = arg;
            haveInput = true;
        }
    }
    if (!haveInput)
        fail(QStringLiteral("no input algorithm file given"));
    if (!haveOutput)
        fail(QStringLiteral("no output file given (-o)"));
    return options;
}
