#include "command_line.h"

#include "velora/build_settings.h"

#include <QCommandLineParser>

namespace velora::runner {
namespace {

// Qt's own help text speaks English ("Usage:", "Options:") unless a translator
// is installed, which needs an application object; ours is Portuguese like
// the rest of the app, so it is laid out here from the options themselves.
QString helpText(const QList<QCommandLineOption>& options) {
    QString text = QStringLiteral(
        "Utilização: Velora [opções]\n"
        "Velora: televisão por subscrição no computador.\n\nOpções:\n");
    QStringList names;
    qsizetype width = 0;
    for (const QCommandLineOption& o : options) {
        QStringList parts;
        for (const QString& n : o.names()) parts << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
        names << parts.join(QStringLiteral(", "));
        width = std::max(width, names.last().size());
    }
    for (qsizetype i = 0; i < options.size(); ++i)
        text += QStringLiteral("  ") + names[i].leftJustified(width + 2) + options[i].description() + QLatin1Char('\n');
    return text;
}

}  // namespace

CommandLine parseCommandLine(const QStringList& arguments, const QString& versao) {
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Mostra a versão e sai."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Mostra esta ajuda e sai."));
    QCommandLineParser parser;
    // "-reverse" and the like are the toolkit's whole words, never a bundle of
    // one-letter options that would hide a "-v" among them.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(help);
    parser.addOption(version);
    // Unknown options are the toolkit's; parse() reports them but still reads ours.
    (void)parser.parse(arguments);
    // The version alone on its line: the updater compares it with what it was offered.
    if (parser.isSet(version)) return {CommandLine::Action::Version, versao + '\n'};
    if (parser.isSet(help)) return {CommandLine::Action::Help, helpText({help, version})};
    return {};
}

}  // namespace velora::runner
