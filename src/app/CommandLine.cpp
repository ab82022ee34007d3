/*
 * Answers --version and --help before the program starts. CommandLineAnswer returns the text for
 * whichever of the two comes first among the arguments; for any other arguments it returns
 * nothing, and the program starts as usual.
 */
#include "CommandLine.h"

namespace {

QString versionText() {
    // TICKWELL_VERSION must expand to a string literal, because it is joined to the surrounding
    // text at compile time.
    return QStringLiteral("tickwell " TICKWELL_VERSION "\n");
}

QString usageText() {
    return QStringLiteral(
        "Usage: tickwell [/startup]\n"
        "       tickwell --version | --help\n"
        "\n"
        "Counts the time you spend at the computer, running and active, from its icon in the\n"
        "notification area. One Tickwell runs per user: starting it again brings its window\n"
        "forward.\n"
        "\n"
        "  /startup   started at log-on; with the StartHidden setting on, starts hidden\n"
        "  --version  print the version and end\n"
        "  -h, --help print this text and end\n");
}

} // namespace

std::optional<QString> CommandLineAnswer(const QStringList& arguments) {
    // mid(1) skips the program's own path, so only real arguments are matched.
    for (const QString& argument : arguments.mid(1)) {
        if (argument == u"--version")
            return versionText();
        if (argument == u"--help" || argument == u"-h")
            return usageText();
    }
    return std::nullopt;
}
